// Reading and saving the server's configuration files the way every writer does: under the
// file's named mutex, through its ".bak" copy, never leaving a half-written file.
#pragma once

#include <string>

enum class ConfigReadResult { Missing, Empty, Read };

// Reads the whole file under its named mutex (when it is one of the configuration files);
// the text ends at the first NUL byte. A file that cannot be opened counts as Empty.
ConfigReadResult ReadConfigFile(const std::string& path, std::string& text);

// Saves text. A configuration file guarded by a named mutex is written, under the mutex, to
// "<path>.bak" first and then the live file is replaced from the same text; any other file
// is replaced directly. Each replacement writes a temporary file in the same folder, syncs
// it and renames it over the target, so a crash leaves the old or the new file whole.
// Both are the owner's alone: 0600, or the live file's narrower mode, with the live file's
// owner where the process may set it.
// False for an empty text, a mutex that cannot be taken, or any failed step.
bool WriteConfigFile(const std::string& path, const std::string& text);

// Replaces path by a file holding data (temporary file, fsync, rename, folder fsync). The
// new file takes the mode and owner of modeFrom (path itself when empty) when that file
// exists, else `mode` (less the umask). ownerOnly: the mode is at most 0600, umask or not.
bool ReplaceFileAtomically(const std::string& path, const std::string& data, unsigned mode = 0600,
                           const std::string& modeFrom = {}, bool ownerOnly = false);
