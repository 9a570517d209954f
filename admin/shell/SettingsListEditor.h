#pragma once
// The list editor of the settings pages: an entry box, a list, Add and Delete, and optionally
// Import, Export, Up and Down, on the list model of SettingsText.h.
#include <functional>
#include <string>

#include "admin/shell/SettingsText.h"

class CWnd;

// The editor on a page's controls. Buttons with id 0 are absent.
struct StringListControls {
  int entry = 0, list = 0, add = 0, remove = 0;
  int import = 0, exportButton = 0, up = 0, down = 0;
  std::wstring fileName;  // proposed export name
  int filterString = 63048;
};

class CStringListEditor {
 public:
  CStringListEditor(StringListControls c, StringListOptions o)
      : m_c(std::move(c)), m_model(std::move(o)) {}
  // Binds the buttons of the page (after its window exists); changed runs after every
  // change of the list.
  void Attach(CWnd* page, std::function<void()> changed);
  StringListModel& Model() { return m_model; }
  void Show();  // the model into the list box
  void Enable(bool on);

  void OnAdd();
  void OnDelete();
  void OnImport();
  void OnExport();
  void OnUp();
  void OnDown();

 private:
  CWnd* m_page = nullptr;
  StringListControls m_c;
  StringListModel m_model;
  std::function<void()> m_changed;
};
