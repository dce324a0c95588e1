#include "mainwindow/RecentFiles.h"

#include "core/settings/GeneralProcedures.h"
#include "network/number_text.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace ombreval::mainwindow {
namespace {

const QString kSection = QStringLiteral("Fichiers recents");

// The integer value of a count key (halves to even), held within 16 bits.
std::int16_t ReadCount(const QString& key, const QString& ini) {
  const double v = network::RoundHalfEven(
      network::TextToNumber(core::IniRead(kSection, key, 10, ini).toStdString()));
  return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

// Two entries name one file when their paths are the same, or lead to the same existing file
// (through a link or "..": one network, one entry). Names that differ in letter case only are two
// networks on this system, each with its own entry.
bool SameFile(const QString& a, const QString& b) {
  if (a == b) return true;
  const QString first = QFileInfo(a).canonicalFilePath();
  return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

}  // namespace

QString RecentFiles::Key(int i) const {
  return core::IniRead(kSection, QString::number(i), 255, ini_).trimmed();
}

void RecentFiles::WriteKey(const QString& key, const QString& value) {
  // An empty value over a key that is not there changes nothing a reader sees: such keys are not
  // added, so a short list does not fill the file with empty entries up to the maximum.
  if (value.isEmpty() && core::IniRead(kSection, key, 255, ini_).isEmpty()) return;
  core::IniWrite(kSection, key, value, ini_);
}

void RecentFiles::RufLoadList(const QString& settingsFile) {
  ini_ = settingsFile;
  const QString first = Key(1);
  max_ = ReadCount(QStringLiteral("nbMaxFichiers"), ini_);
  count_ = ReadCount(QStringLiteral("nbFichiers"), ini_);
  if (max_ == 0) max_ = 4;
  items_ = QStringList{QString()};
  if (count_ > max_) {
    count_ = max_;
    core::IniWrite(kSection, QStringLiteral("nbFichiers"), QString::number(count_), ini_);
  }
  if (!first.isEmpty()) {
    count_ = std::min(ReadCount(QStringLiteral("nbFichiers"), ini_), max_);
    for (int i = 1; i <= count_; ++i) {
      if (i > items_.size()) items_.append(QString());
      items_[i - 1] = Key(i);
    }
  }
}

void RecentFiles::RufAddFile(const QString& path) {
  for (qsizetype i = 0; i < items_.size(); ++i) {
    if (SameFile(items_[i], path)) {
      for (qsizetype j = i; j > 0; --j) items_[j] = items_[j - 1];
      items_[0] = path;
      break;
    }
    if (i == items_.size() - 1) {
      RufInsertNewFile(path);
      break;
    }
  }
  RufTrimList();
}

void RecentFiles::RufInsertNewFile(const QString& path) {
  RufIncCount();
  RufShiftKeys(path);
  RufRefreshMenu();
}

void RecentFiles::RufIncCount() {
  RufGetMaxCount();
  if (count_ < max_) {
    ++count_;
    if (count_ != 1 && items_.size() < count_) items_.append(QString());
    core::IniWrite(kSection, QStringLiteral("nbFichiers"), QString::number(count_), ini_);
  }
}

void RecentFiles::RufShiftKeys(const QString& path) {
  if (SameFile(path, Key(1))) return;
  for (int i = max_ - 1; i >= 1; --i) WriteKey(QString::number(i + 1), Key(i));
  core::IniWrite(kSection, QStringLiteral("1"), path, ini_);
  items_[0] = path;
}

void RecentFiles::RufRefreshMenu() {
  if (count_ > max_) {
    RufTrimList();
    RufRefreshMenu();
    return;
  }
  const int n = count_ == max_ ? max_ : count_;
  for (int i = 1; i <= n && i <= items_.size(); ++i) items_[i - 1] = Key(i);
}

void RecentFiles::RufTrimList() {
  RufGetMaxCount();
  if (count_ <= max_) return;
  core::IniWrite(kSection, QStringLiteral("nbMaxFichiers"), QString::number(max_), ini_);
  for (int i = max_ + 1; i <= count_; ++i) WriteKey(QString::number(i), QString());
  while (items_.size() > std::max<int>(max_, 1)) items_.removeLast();
  count_ = max_;
}

void RecentFiles::RufGetMaxCount() {
  const std::int16_t m = ReadCount(QStringLiteral("nbMaxFichiers"), ini_);
  max_ = (m < 1 || m > 20) ? std::int16_t{20} : m;
}

void RecentFiles::RufSaveList() {
  // Item 1 without a caption is the menu's place for a first file, not a file: a list that
  // recorded none stays in the settings file as it was.
  if (ini_.isEmpty() || (items_.size() == 1 && items_.front().isEmpty())) return;
  core::IniWrite(kSection, QStringLiteral("nbFichiers"), QString::number(items_.size()), ini_);
  for (qsizetype i = 0; i < items_.size(); ++i)
    core::IniWrite(kSection, QString::number(i + 1), items_[i], ini_);
}

}  // namespace ombreval::mainwindow
