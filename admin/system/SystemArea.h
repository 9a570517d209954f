#pragma once
// The system options area: the "System Options" view with its pages.
void RegisterSystemForms();
void RegisterOptionPagesForms();
void RegisterSystemArea();
