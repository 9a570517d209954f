#pragma once
// What the view reads on the built-in directory page (5) and the database page (11): an
// option that needs a restart changed, and (database) another back end chosen whose data
// has not been imported yet. Those pages implement it.
class ISystemRestartFlag {
 public:
  virtual ~ISystemRestartFlag() = default;
  virtual bool& RestartFlag() = 0;
  virtual bool ImportRequired() const { return false; }
};
