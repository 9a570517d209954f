#pragma once
// The statistics views' forms and strings.
void RegisterServiceStatForms();
void RegisterTrafficChartForms();
