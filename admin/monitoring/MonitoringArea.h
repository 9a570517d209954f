#pragma once
// The monitoring area: the mail queue and live sessions views, with their forms and strings.

void RegisterMonitoringForms();
void RegisterMonitoringNodeViews();
void RegisterMonitoringArea();
