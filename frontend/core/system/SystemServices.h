#pragma once
// The system services the front end uses in several places: running an outside program (an
// engine, the drawing program) and waiting for its end while the windows keep being serviced,
// showing a text file in our read-only listing window, asking for a folder, changing the current
// folder. Headless: the user is reached through the context's user-interface port.

#include "core/context/ProgramContext.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ombreval::core {

struct ProcessOutcome {
  bool started = false;
  std::int32_t exitCode = 0;     // the program's exit status when started
  std::int32_t errorNumber = 0;  // errno of a failed start
};

// Starts the program (an absolute path, never looked for elsewhere) with the arguments in the
// working folder, standard input from the null device, and waits for its end while pending
// events are processed: the windows keep painting, but the user's mouse and key input and window
// closings made during the wait are refused (dropped, not delivered afterwards). A failed start is reported through ShowErrorReport with the tag
// "Le programme n'est pas lancé : <command>". The front end's own current folder is not changed.
// A signal asking the front end to end (EndSignals.h) ends the wait: the program is given the
// same signal, killed 10 s later if it has not ended, and the caller returns as after its end.
ProcessOutcome RunProcessAndWait(ProgramContext& ctx, const QString& program,
                                 const QStringList& arguments, const QString& workingFolder);

// Object-error base added to the number of a failed start by ShellWait.
inline constexpr std::int32_t kObjectErrorBase = static_cast<std::int32_t>(0x80040000u);

// Starts the program with the arguments in the current folder and waits for its end, polling
// every 100 ms while pending events are processed; the exit code, or kObjectErrorBase plus the
// error number (53 file not found, 70 permission denied, 5 otherwise) when it could not be
// started, without a message. The window style of the older platform has no meaning here and is
// accepted for the callers' sake only.
std::int32_t ShellWait(const QString& program, const QStringList& arguments, int windowStyle = 6);

// Shows the file in the read-only listing window titled "Editer <path>"; a missing file gives the
// box "fichier introuvable:" CR <path> with the information icon and the same title.
void EditTextFile(ProgramContext& ctx, const QString& path);

// The folder browser starting on the start folder; "" when cancelled.
QString BrowseForFolder(ProgramContext& ctx, const QString& title, const QString& startFolder);

// Makes the folder (found without regard to case) the current folder of the process.
bool SetCurrentDir(const QString& folder);

}  // namespace ombreval::core
