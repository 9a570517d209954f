#pragma once
// The anti-spam area: the mail filter rules with their dialogs and the combined filter
// conditions dialog that the mail rule dialogs of other areas open.

// Its forms and strings, its views on the child frame's nodes and the conditions editor;
// once at start-up.
void RegisterAntispamArea();
void RegisterMailFilterForms();
void RegisterMailFilterNodeViews();

// The settings views (block lists, greylisting, online library) and the host list sheets.
void RegisterAntispamSettingsForms();
void RegisterAntispamSettingsNodeViews();

// The SMTP filter options and the bad and good list view.
void RegisterBadGoodListForms();
void RegisterBadGoodListNodeViews();
// The quarantine list and settings, the embedded-image filter and the spam statistics.
void RegisterQuarantineForms();
void RegisterQuarantineNodeViews();
