#pragma once
// Settings-file access and the small shared procedures of the front end: the two standard
// questions, searches in lists and the case-insensitive replacement. Lists are numbered from 1,
// as their callers count: the index returned for element i of a list here is i + 1, and 0 means
// none.

#include "core/context/ProgramContext.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace ombreval::core {

// The value of the key in the section of the settings file (compared without regard to case,
// trimmed), at most bufferSize - 1 characters; "" when the file, the section or the key is missing.
QString IniRead(const QString& section, const QString& key, std::int32_t bufferSize,
                const QString& settingsFile);
// Writes key=value into the section, creating the file, the section and the key when missing and
// keeping every other line as it was; false when the file could not be written, with the cause
// in `cause` ("accès refusé", "fichier ou dossier introuvable", ...).
bool IniWrite(const QString& section, const QString& key, const QString& value,
              const QString& settingsFile, QString* cause = nullptr);
bool IniWrite(const QString& section, const QString& key, double value,
              const QString& settingsFile);
bool IniWrite(const QString& section, const QString& key, std::int64_t value,
              const QString& settingsFile);
bool IniWrite(const QString& section, const QString& key, int value, const QString& settingsFile);

// The symbols folder the settings file names ([Paramètres] "Répertoire des symboles"): a name
// without a folder is taken in the program folder, no name gives the program folder's "Symboles".
// Separators are made "/"; whether the folder exists is left to the caller.
QString SymbolsFolderSetting(const QString& settingsFile, const QString& programFolder);

// An input box; the answer without surrounding blanks, "" when cancelled.
QString AskInput(ProgramContext& ctx, const QString& prompt, const QString& title,
                 const QString& defaultText = QString());
// A Yes/No box (no icon) titled "Confirmation" unless a title is given; true for Yes.
bool AskConfirmation(ProgramContext& ctx, const QString& prompt,
                     const QString& title = QStringLiteral("Confirmation"));

std::int32_t IndexInStringArray(const QStringList& list, const QString& text);
std::int32_t IndexInLongArray(const QList<std::int32_t>& values, std::int32_t value);
bool HasDuplicateInArray(const QString& text, const QStringList& list);
// Replaces by "$" every entry equal to the text (any case) that is not "$" already, and returns
// how many it replaced; processEvents, when given, runs once afterwards (long checking loops
// call this and keep the window alive).
std::int32_t CountAndMarkInArray(QStringList& list, const QString& text,
                                 const std::function<void()>& processEvents = {});
// True when every value exceeds the previous one by at least 1e-6; otherwise fault receives the
// 1-based index of the first value that does not. Fewer than two values: false, fault unchanged.
bool IsStrictlyIncreasing(const QList<double>& values, std::int32_t& fault);
// The upper-cased text with every occurrence of the upper-cased find replaced by the replacement
// as given, searching again from the start after each replacement. When the replacement holds the
// text to find, one pass from left to right is made instead, so the call always ends.
QString ReplaceNoCase(const QString& text, const QString& find, const QString& replacement);

}  // namespace ombreval::core
