#pragma once
// The domain area's one registration: its views with the child frame's node table, its forms
// and strings with the user-interface layer. admin's main, the render tool and the tests
// call it before the first frame opens; calling it again is harmless.
void RegisterDomainArea();

// The parts it is made of.
void RegisterDomainForms();      // DomainForms.cpp
void RegisterDomainNodeViews();  // DomainView.cpp
