#pragma once
// The SMTP setup: its forms, strings and node view.
void RegisterSmtpForms();
void RegisterSmtpArea();
