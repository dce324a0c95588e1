/*
 * Wraps the platform's profile-string calls, converting between QString and UTF-8 and locating the
 * settings file through RewritePath. It adds the two dialog helpers, which go through ctx.ui(),
 * and list and text routines that keep no state. The list searches count positions from 1 and use
 * 0 for none.
 */
#include "core/settings/GeneralProcedures.h"

#include "core/files/PathUtilities.h"
#include "system_causes.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UserInterface.h"

namespace ombreval::core {
namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The settings file as it exists on disk, in any letter case; else the path as given.
std::string SettingsPath(const QString& settingsFile) { return Utf8(RewritePath(settingsFile)); }

}  // namespace

QString IniRead(const QString& section, const QString& key, std::int32_t bufferSize,
                const QString& settingsFile) {
  // A buffer of 1 leaves room for no character, so any size up to 1 gives "" without reading the
  // file. A buffer of 5 keeps at most 4 characters.
  if (bufferSize <= 1) return QString();
  const auto value =
      platform::ReadProfileString(SettingsPath(settingsFile), Utf8(section), Utf8(key));
  if (!value) return QString();
  return QString::fromUtf8(value->data(), static_cast<qsizetype>(value->size()))
      .left(bufferSize - 1);
}

QString SymbolsFolderSetting(const QString& settingsFile, const QString& programFolder) {
  // The buffer of 80 caps the setting at 79 characters before trimming.
  QString symbols =
      IniRead(QStringLiteral("Paramètres"), QStringLiteral("Répertoire des symboles"), 80,
              settingsFile)
          .trimmed();
  // With program folder "/opt/O": "" gives "/opt/O/Symboles", "Mes symboles" gives "/opt/O/Mes
  // symboles", and "/srv/Sym" or "D:\Sym" is kept as its own path.
  if (symbols.isEmpty()) {
    symbols = programFolder + QStringLiteral("/Symboles");
  } else if (!symbols.contains(u'\\') && !symbols.contains(u'/')) {
    symbols = programFolder + QStringLiteral("/") + symbols;
  }
  return NormalizeSeparators(symbols);
}

bool IniWrite(const QString& section, const QString& key, const QString& value,
              const QString& settingsFile, QString* cause) {
  int error = 0;
  if (platform::WriteProfileString(SettingsPath(settingsFile), Utf8(section), Utf8(key),
                                   Utf8(value), &error)) {
    return true;
  }
  // cause is written only on failure, and only when the caller passed one.
  if (cause != nullptr) *cause = QString::fromStdString(system_cause(error));
  return false;
}

// 'g' with 15 significant digits writes 0.5 as "0.5" and 0.1 + 0.2 as "0.3".
bool IniWrite(const QString& section, const QString& key, double value,
              const QString& settingsFile) {
  // Numbers are written with "." whatever the user's regional settings.
  return IniWrite(section, key, QString::number(value, 'g', 15), settingsFile);
}

bool IniWrite(const QString& section, const QString& key, std::int64_t value,
              const QString& settingsFile) {
  return IniWrite(section, key, QString::number(value), settingsFile);
}

// Without this overload, an int argument would convert equally well to double and to int64_t, and
// the call would be ambiguous.
bool IniWrite(const QString& section, const QString& key, int value, const QString& settingsFile) {
  return IniWrite(section, key, QString::number(value), settingsFile);
}

QString AskInput(ProgramContext& ctx, const QString& prompt, const QString& title,
                 const QString& defaultText) {
  const auto answer = ctx.ui().askText(prompt, title, defaultText);
  return answer ? answer->trimmed() : QString();
}

bool AskConfirmation(ProgramContext& ctx, const QString& prompt, const QString& title) {
  // An explicitly empty title is replaced too, not only the default argument.
  return ctx.ui().messageBox(prompt, title.isEmpty() ? QStringLiteral("Confirmation") : title,
                             ui::MessageIcon::None,
                             ui::MessageButtons::YesNo) == ui::MessageAnswer::Yes;
}

std::int32_t IndexInStringArray(const QStringList& list, const QString& text) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    // The first match wins, with case ignored. In the list {"Nod_1", "bv_1", "Nod_3", "x",
    // "BV_1"}, "BV_1" gives 2.
    if (list[i].compare(text, Qt::CaseInsensitive) == 0) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

std::int32_t IndexInLongArray(const QList<std::int32_t>& values, std::int32_t value) {
  const qsizetype i = values.indexOf(value);
  return i < 0 ? 0 : static_cast<std::int32_t>(i + 1);
}

bool HasDuplicateInArray(const QString& text, const QStringList& list) {
  int count = 0;
  for (const QString& entry : list) {
    // count only rises on a match, because && stops before ++count otherwise. The loop ends at the
    // second match.
    if (entry.compare(text, Qt::CaseInsensitive) == 0 && ++count >= 2) return true;
  }
  return false;
}

std::int32_t CountAndMarkInArray(QStringList& list, const QString& text,
                                 const std::function<void()>& processEvents) {
  const QString mark = QStringLiteral("$");
  std::int32_t count = 0;
  for (QString& entry : list) {
    // Entries that are already "$" are skipped. So a second call for the same text counts 0, and
    // asking for "$" itself never counts.
    if (entry != mark && entry.compare(text, Qt::CaseInsensitive) == 0) {
      entry = mark;
      ++count;
    }
  }
  if (processEvents) processEvents();
  return count;
}

bool IsStrictlyIncreasing(const QList<double>& values, std::int32_t& fault) {
  if (values.size() < 2) return false;
  for (qsizetype i = 1; i < values.size(); ++i) {
    // Each step must be at least 1e-6. 5 followed by 5.0000005 differ by only 5e-7, so the check
    // fails and fault becomes 3.
    if (values[i] - values[i - 1] < 0.000001) {
      fault = static_cast<std::int32_t>(i + 1);
      return false;
    }
  }
  return true;
}

QString ReplaceNoCase(const QString& text, const QString& find, const QString& replacement) {
  QString current = text.toUpper();
  const QString wanted = find.toUpper();
  if (wanted.isEmpty()) return current;
  // The check compares upper-cased texts, as the search does, because the replacement is inserted
  // in its own case.
  if (replacement.toUpper().contains(wanted)) {
    // Searching from the start again would find the inserted text for ever.
    qsizetype from = 0;
    // Take "A-B-C" with "-" replaced by "--". The "-" at 1 becomes "--", the search resumes at 3,
    // past the insertion, and the result is "A--B--C".
    for (qsizetype p = current.indexOf(wanted, from); p >= 0; p = current.indexOf(wanted, from)) {
      current.replace(p, wanted.size(), replacement);
      from = p + replacement.size();
    }
    return current;
  }
  // Each search restarts at 0, so text formed across a replacement is found too. "AABB" with "AB"
  // replaced by "" gives "AB", then "".
  for (qsizetype p = current.indexOf(wanted); p >= 0; p = current.indexOf(wanted)) {
    current.replace(p, wanted.size(), replacement);
  }
  return current;
}

}  // namespace ombreval::core
