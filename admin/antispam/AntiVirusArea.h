#pragma once
// The anti-virus settings: the "Anti-Virus Setup" view with its pages and dialogs.
void RegisterAntiVirusForms();
void RegisterAntiVirusArea();
