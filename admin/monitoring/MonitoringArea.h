#pragma once
// The monitoring area: system information, the mail queue, the live sessions and the log
// views, with their forms, menu and strings.

void RegisterMonitoringForms();
void RegisterMonitoringNodeViews();
void RegisterMonitoringArea();
void RegisterBroadcastForms();
