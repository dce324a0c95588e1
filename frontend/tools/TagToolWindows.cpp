/*
 * Builds the Qt dialogs of the tag tools, each a layout over a form object that holds the state
 * and does the work. Every command copies the typed text into the form, calls the form's Go,
 * GoVariable or Ok, and accepts only when that call returns true, so a refused entry keeps the
 * window open. Widgets carry object names so that findChild can locate them. The Show functions
 * create heap dialogs that delete themselves on close, while PickKind runs its picker on the
 * stack.
 */
#include "tools/TagToolWindows.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ombreval::tools {
namespace {

// An editable combo whose typed text is never added as an item, so the list always stays the
// form's entries.
QComboBox* EditableCombo(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("cboTags"));
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  // Wide enough for the longest kind entry.
  combo->setMinimumContentsLength(44);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return combo;
}

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Keeps a focused button from answering Enter; only a button set as default explicitly does.
  button->setAutoDefault(false);
  return button;
}

// addItems into the emptied combo makes the first entry current, so the form's text is shown only
// by setting it afterwards.
void Fill(QComboBox* combo, const QStringList& entries, const QString& text) {
  combo->clear();
  combo->addItems(entries);
  combo->setEditText(text);
}

}  // namespace

frmTagsViewer::frmTagsViewer(core::ProgramContext& ctx, canvasview::CanvasView& view,
                             QWidget* parent)
    : QDialog(parent), form_(ctx, view) {
  setObjectName(QStringLiteral("frmTagsViewer"));
  setWindowTitle(QStringLiteral("Viewer de dataBase"));
  // The kinds option is created before the groups option, so it comes first in the row.
  auto* frame = new QGroupBox(QStringLiteral("Choix de la catégorie d'element à restituer"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  option3_ = new QRadioButton(QStringLiteral("par type (iName)"), frame);
  option3_->setObjectName(QStringLiteral("Option3"));
  option1_ = new QRadioButton(QStringLiteral("par Groupe (iGroup)"), frame);
  option1_->setObjectName(QStringLiteral("Option1"));
  cboTags_ = EditableCombo(frame);
  auto* go = Button(QStringLiteral("cmdGo"), QStringLiteral("&Go"), this);
  go->setDefault(true);

  auto* options = new QHBoxLayout;
  options->addWidget(option3_);
  options->addWidget(option1_);
  options->addStretch();
  auto* inFrame = new QVBoxLayout(frame);
  inFrame->addLayout(options);
  inFrame->addWidget(cboTags_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(go);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);

  // Load must run before ByGroup and OptionsEnabled are read.
  form_.Load();
  // Kinds are checked unless the form starts by group.
  option3_->setChecked(!form_.ByGroup());
  option1_->setEnabled(form_.OptionsEnabled());
  option3_->setEnabled(form_.OptionsEnabled());
  ShowList();
  // Each option switches the form's list and then refills the combo from it.
  connect(option1_, &QRadioButton::clicked, this, [this] {
    form_.ChooseGroups();
    ShowList();
  });
  connect(option3_, &QRadioButton::clicked, this, [this] {
    form_.ChooseKinds();
    ShowList();
  });
  connect(go, &QPushButton::clicked, this, [this] {
    // The text is read at click time, so typed text and a picked entry count alike.
    form_.text = cboTags_->currentText();
    if (form_.Go()) accept();
  });
}

// Refills the entries and puts back the form's current text.
void frmTagsViewer::ShowList() { Fill(cboTags_, form_.Entries(), form_.text); }

frmTagsValChanger::frmTagsValChanger(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                     QWidget* parent)
    : QDialog(parent), form_(ctx, canvas) {
  setObjectName(QStringLiteral("frmTagsValChanger"));
  setWindowTitle(QStringLiteral("Tags valChanger"));
  auto* frame = new QGroupBox(QStringLiteral("Tags valChanger"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* inFrame = new QVBoxLayout(frame);
  // Object names and form options, indexed in parallel with captions.
  const std::pair<const char*, TagsValChangerForm::Option> options[] = {
      {"Option1", TagsValChangerForm::Option::Group},
      {"Option2", TagsValChangerForm::Option::Type},
      {"Option3", TagsValChangerForm::Option::Name}};
  const char* captions[] = {"by iGroup", "by iType", "by iName"};
  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text2_ = new QLineEdit(this);
  text2_->setObjectName(QStringLiteral("Text2"));
  // The two boxes carry no caption of their own: say which is which while they are empty.
  text1_->setPlaceholderText(QStringLiteral("valeur actuelle"));
  text2_->setPlaceholderText(QStringLiteral("nouvelle valeur"));
  for (int i = 0; i < 3; ++i) {
    auto* option = new QRadioButton(QString::fromLatin1(captions[i]), frame);
    option->setObjectName(QString::fromLatin1(options[i].first));
    inFrame->addWidget(option);
    // The option is captured by value, so each button keeps its own option after the loop.
    connect(option, &QRadioButton::clicked, this, [this, value = options[i].second] {
      form_.option = value;
      text1_->setFocus();
    });
  }
  auto* go = Button(QStringLiteral("Command1"), QStringLiteral("&Go"), this);
  auto* goVar = Button(QStringLiteral("cmdGovar"), QStringLiteral("&Go Variable"), this);
  auto* cancel = Button(QStringLiteral("Command2"), QStringLiteral("&Annuler"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(go);
  buttons->addWidget(goVar);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addWidget(text1_);
  layout->addWidget(text2_);
  layout->addLayout(buttons);
  connect(go, &QPushButton::clicked, this, [this] { Run(false); });
  connect(goVar, &QPushButton::clicked, this, [this] { Run(true); });
  // The cancel button closes the dialog with reject and does not call the form.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmTagsValChanger::Run(bool variable) {
  // Both boxes are copied before the form runs, so it sees their current contents.
  form_.text1 = text1_->text();
  form_.text2 = text2_->text();
  if (variable ? form_.GoVariable() : form_.Go()) accept();
}

frmGet_InameFromCbo::frmGet_InameFromCbo(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                         QWidget* parent)
    : QDialog(parent), form_(ctx, canvas) {
  setObjectName(QStringLiteral("frmGet_InameFromCbo"));
  // The caption comes from the form, so Load runs before the title is set.
  form_.Load();
  setWindowTitle(form_.Caption());
  auto* frame = new QGroupBox(QStringLiteral("Sélection d'un élément"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  cboTags_ = EditableCombo(frame);
  Fill(cboTags_, form_.Entries(), form_.text);
  auto* inFrame = new QVBoxLayout(frame);
  inFrame->addWidget(cboTags_);
  auto* ok = Button(QStringLiteral("cmdGo"), QStringLiteral("&Ok"), this);
  ok->setDefault(true);
  auto* cancel = Button(QStringLiteral("cmdCancel"), QStringLiteral("&Annuler"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] {
    form_.text = cboTags_->currentText();
    if (form_.Ok()) accept();
  });
  // Routed through the overridden reject, so the form's Cancel runs.
  connect(cancel, &QPushButton::clicked, this, &frmGet_InameFromCbo::reject);
}

void frmGet_InameFromCbo::reject() {
  // The form records the cancel before the dialog closes.
  form_.Cancel();
  QDialog::reject();
}

void ShowTagsViewer(core::ProgramContext& ctx, canvasview::CanvasView& view, QWidget* parent) {
  auto* window = new frmTagsViewer(ctx, view, parent);
  // The heap dialog deletes itself on close; no caller keeps the pointer.
  window->setAttribute(Qt::WA_DeleteOnClose);
  if (ctx.currentAction == QLatin1String("ETIQ")) {
    // Modal for ETIQ: the call returns only after the dialog closes.
    window->exec();
  } else {
    window->show();
  }
}

void ShowTagsValChanger(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent) {
  auto* window = new frmTagsValChanger(ctx, canvas, parent);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

void PickKind(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent) {
  // A stack dialog shown modally, so it needs no delete-on-close.
  frmGet_InameFromCbo window(ctx, canvas, parent);
  window.exec();
}

}  // namespace ombreval::tools
