// The recent-file list of the File menu: the network files opened last, most recent first, kept
// in the section [Fichiers recents] of the settings file ("nbMaxFichiers", "nbFichiers", "1",
// "2", ...) and mirrored by the captions of the menu items `mnuRUF`(1..n). Item 1 always exists;
// its caption is empty until a file has been recorded.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ombreval::mainwindow {

class RecentFiles {
 public:
  // Fills the items from the settings file: a maximum of 0 counts as 4 (in memory only); a count
  // above the maximum is brought down to it and written back.
  void RufLoadList(const QString& settingsFile);
  // Records an opened file: an entry already there (compared without regard to case) moves to
  // the top and takes the path as given; a new one goes on top, the oldest dropping out when the
  // list is full. A new entry reaches the settings file at once; a reordering at shutdown.
  void RufAddFile(const QString& path);
  // Writes the items back: "nbFichiers" and one key per item; nothing while no file is recorded.
  void RufSaveList();

  // The captions of the items, item 1 first.
  const QStringList& Items() const { return items_; }
  std::int16_t RufMax() const { return max_; }
  std::int16_t RufCount() const { return count_; }

 private:
  QString Key(int i) const;
  void WriteKey(const QString& key, const QString& value);
  void RufInsertNewFile(const QString& path);
  void RufIncCount();
  void RufShiftKeys(const QString& path);
  void RufRefreshMenu();
  void RufTrimList();
  void RufGetMaxCount();

  QString ini_;
  std::int16_t max_ = 0;
  std::int16_t count_ = 0;
  QStringList items_{QString()};
};

}  // namespace ombreval::mainwindow
