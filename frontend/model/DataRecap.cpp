/*
 * Builds the data recap, a French text listing of the active scenario's rain and of every element
 * of the network, and writes it to a text file named after the scenario and the network.
 * RecapLines drives the work: the rain section first, then a fixed table of element kinds, each
 * paired with a writer that goes through Section. All writers append to the session's RecapText,
 * where Line closes a line and Put holds text until the next Line. Every tag read goes through
 * Current, which reads whichever object the canvas has current at that moment, so each step sets
 * the current object before it reads. The functions here do not restore the current object they
 * change, except StricklerOf, which holds a keeper while it searches.
 */
#include "model/DataRecap.h"

#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/parameters/NetworkParameters.h"
#include "core/text/StringConversions.h"
#include "core/text/TextLine.h"
#include "model/ModelWriters.h"
#include "network/CoordinateTransform.h"
#include "network/CountTags.h"
#include "network/ElementLookups.h"
#include "network/TagQueries.h"
#include "network/TagText.h"
#include "network/field_decimals.h"
#include "network/ElementNames.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace ombreval::model {

namespace {

using canvas::Handle;

// Indents element lines and also serves as the field separator when a gauge event's point lines
// are split.
const QString kTab = QStringLiteral("\t");
// Row and list counts read from tags are held to this many: a mistyped count cannot make the
// listing endless.
constexpr double kMaxRows = 10000.0;
// Real objects of the canvas have handles above 10.
constexpr Handle kFirstRealHandle = 11;

using core::Q;

// The tags of the canvas's current object, in the listing's value forms.
class Current {
 public:
  // Holds only the canvas reference and no object: each read looks up the object that is current
  // at call time. A single instance therefore serves a whole loop, as long as the loop makes each
  // object current before it reads.
  explicit Current(canvas::Canvas& canvas) : canvas_(canvas) {}

  // As stored; empty for a missing tag.
  QString Raw(const std::string& key) const { return Q(canvas_.Tag(key)); }
  QString Trimmed(const std::string& key) const { return core::TrimBlanks(Raw(key)); }
  // Goes through TextToNumber, so the caller gets a double even from an absent tag; the listing
  // then formats that double with Fixed or FixedBare.
  double Number(const std::string& key) const { return network::TextToNumber(canvas_.Tag(key)); }
  // A value of the element as its window's cell shows it and the engines' files hold it: a
  // length "300.004" is 300.00, a leak "0.0625" is 0.062, a slope "1E-08" is 0.00000; a value no
  // cell shows as a number, and a text that is no number (the data check names it), as the tag
  // holds it.
  QString NumberText(const std::string& key) const {
    // With no current object the kind falls to 0, and ShownCellText gets that kind together with
    // the key.
    const canvas::CanvasObject* object = canvas_.Find(canvas_.CurrentObject());
    const int kind = object != nullptr ? network::KindCodeOf(*object) : 0;
    const std::string held = canvas_.Tag(key);
    // An empty tag is a value never given, 0 as the engines read it.
    return Q(network::ShownCellText(kind, key, network::TrimBlanks(held).empty() ? "0" : held));
  }
  // A count of rows or items, `<stem>1`, `<stem>2`, ...: as the windows show it, the count when
  // it can serve, else the items the object holds (a damaged count, named when the network
  // opens, is never looped on).
  int Count(const std::string& key, std::string_view stem) const {
    // With no current object the count is 0, so a loop over rows does not run.
    const canvas::CanvasObject* object = canvas_.Find(canvas_.CurrentObject());
    return object != nullptr ? network::ShownCount(*object, key, stem) : 0;
  }
  // A numbered choice kept either as the whole list item ("1. CR constant ...") or as its digit:
  // the number is the first character, the text what follows the second.
  int ChoiceNumber(const std::string& key) const {
    // For "1. CR constant" the first character "1" gives 1; for a tag holding only "3" it gives 3;
    // for an empty or blank tag it gives 0, which every switch sends to its default.
    const QString text = Trimmed(key);
    if (text.isEmpty()) return 0;
    return static_cast<int>(network::TextToNumber(text.left(1).toStdString()));
  }
  // Skips the digit and the character after it, so for "1. CR constant" this returns " CR
  // constant" with its leading blank, and for a bare "3" it returns an empty text.
  QString ChoiceText(const std::string& key) const { return Trimmed(key).mid(2); }
  // "<libell> (<Id>)".
  QString Pair() const {
    // The label is trimmed and the Id is not: with libell "  Nord " and Id "BV1" the result is
    // "Nord (BV1)".
    return Trimmed("libell") + QStringLiteral(" (") + Raw("Id") + QStringLiteral(")");
  }

 private:
  canvas::Canvas& canvas_;
};

// A fixed number without its surrounding blanks.
QString FixedBare(double value, int width, int decimals) {
  // Gives Fixed's result without its padding, for values that sit inside running text, such as
  // "12.50" in "X,Y = 12.50, 3.00".
  return core::TrimBlanks(Fixed(value, width, decimals));
}
QString AlignedColumn(const QString& text, int width) {
  // Narrows the width to 16 bits as AlignText takes it; the widths used in this listing are 10 to
  // 25.
  return core::AlignText(text, static_cast<std::int16_t>(width), 2);
}

// Real coordinates of the current object's `Xlog`, `Ylog`: "X, Y" with two decimals.
QString RealXY(const RecapSession& s, const Current& tags) {
  // Xlog and Ylog are first turned into drawing units, and both units are passed to each
  // transform, because each real coordinate is computed from the pair with the context's
  // calibration.
  const std::int32_t x = DrawingUnit(tags.Number("Xlog"));
  const std::int32_t y = DrawingUnit(tags.Number("Ylog"));
  return FixedBare(network::XlogToXus(s.ctx.calibration, x, y), 10, 2) + QStringLiteral(", ") +
         FixedBare(network::YlogToYus(s.ctx.calibration, x, y), 10, 2);
}

// Callers treat any handle below kFirstRealHandle as "no such record".
Handle RecordById(canvas::Canvas& canvas, const QString& id) {
  return network::FindHandleById(canvas, id.toStdString());
}

// The section frame: nothing without objects of the kind; else an empty line, the heading with
// the count, an empty line, one block per object (made current first), a closing empty line.
template <typename Block>
void Section(RecapSession& s, int kind, const QString& heading, Block block) {
  network::HandleArray handles;
  // nbElmX fills handles from index 1 and returns how many it found; a count of zero or less
  // leaves the listing with no heading for this kind.
  const int count = network::nbElmX(s.ctx, s.canvas, kind, handles);
  if (count <= 0) return;
  s.out.Line();
  s.out.Line(heading + QString::number(count));
  s.out.Line();
  const Current tags(s.canvas);
  for (int i = 1; i <= count; ++i) {
    // The handle array is read from 1 to count, matching how nbElmX filled it.
    s.canvas.SetCurrentObject(handles[static_cast<std::size_t>(i)]);
    block(tags);
  }
  s.out.Line();
}

// One element line: TAB, the label, the value.
void Item(RecapSession& s, const QString& label, const QString& value) {
  s.out.Line(kTab + label + value);
}
// A parameter line of a chosen model: two TABs.
void SubItem(RecapSession& s, const QString& label, const QString& value) {
  s.out.Line(kTab + kTab + label + value);
}

// The Strickler coefficient of the element that receives an overflow's flow: the element whose
// `Id` is the identifier, else the collector whose label it is (the overflow editor keeps labels);
// "-999" when neither exists.
QString StricklerOf(canvas::Canvas& canvas, const QString& id) {
  // GetCollectorK signals a miss with the text "-999"; any other text is the coefficient itself
  // and is returned as is.
  const std::string wanted = id.toStdString();
  const std::string byId = network::GetCollectorK(canvas, wanted);
  if (byId != "-999") return Q(byId);
  // The keeper is held for the scope in which the loop below switches the current object.
  network::CurrentObjectKeeper keeper(canvas);
  // The circular, closed and open collector kinds are searched in that order, and the first label
  // match wins; an open channel gives its minor-bed coefficient Kmin, because it has no single K.
  for (const int kind : {5, 6, 7}) {
    const Handle h = network::FindElementByLabel(canvas, kind, wanted);
    if (h < kFirstRealHandle) continue;
    canvas.SetCurrentObject(h);
    return Q(canvas.Tag(kind == 7 ? "Kmin" : "K"));
  }
  return QStringLiteral("-999");
}

// The level-discharge law of an overflow outlet, its values as the law's cells show them,
// right-aligned.
void LawTable(RecapSession& s, const Current& tags, const std::string& count,
              const std::string& xStem, const std::string& yStem) {
  s.out.Line(kTab + AlignedColumn(QStringLiteral("Z eau (m)"), 15) +
             AlignedColumn(QStringLiteral("Q (m3/s)"), 15));
  // The row count comes from the count tag, checked against the items that carry the X stem, so a
  // damaged count cannot run past the rows the object holds.
  const int n = tags.Count(count, xStem);
  for (int k = 1; k <= n; ++k) {
    s.out.Line(kTab + AlignedColumn(tags.NumberText(Numbered(xStem, k)), 15) +
               AlignedColumn(tags.NumberText(Numbered(yStem, k)), 15));
  }
}

void DesignStorm(RecapSession& s, int rainKind, const QString& idPluie) {
  // When the rain record is missing, only the action radius is listed, and no storm title is
  // written.
  const Handle record = RecordById(s.canvas, idPluie);
  if (record < kFirstRealHandle) {
    RecapRayon(s);
    return;
  }
  s.canvas.SetCurrentObject(record);
  const Current tags(s.canvas);
  RecapText& out = s.out;
  // The title names the storm as the scenario chose it, then the place of its Montana set: the
  // set's own identifier would name the coefficients, not the rain.
  if (rainKind == 104 || rainKind == 105) {
    out.Line((rainKind == 104 ? QStringLiteral("Pluie Caquot ") : QStringLiteral("Pluie simple triangle ")) +
             tags.Raw("Id") + QStringLiteral(" (") + tags.Raw("Design") + QStringLiteral(")"));
    out.Line(QStringLiteral("Période de retour      = ") + tags.Raw("Pret"));
    out.Line(QStringLiteral("Coef a et b de Montana = ") + FixedBare(tags.Number("Ca"), 10, 3) +
             QStringLiteral(", ") + FixedBare(tags.Number("Cb"), 10, 3));
    // Only the simple triangle rain adds its duration and the time of its peak; the Caquot rain
    // stops after its coefficients.
    if (rainKind == 105) {
      out.Line(QStringLiteral("Durée de la précipitation (mn) = ") +
               FixedBare(tags.Number("Duree"), 10, 2));
      out.Line(QStringLiteral("Instant du pic pluvieux (mn)   = ") +
               FixedBare(tags.Number("Timax"), 10, 2));
    }
  } else if (rainKind == 106) {
    out.Line(QStringLiteral("Pluie double triangle ") + tags.Raw("Id") + QStringLiteral(" (") +
             tags.Raw("DesignTot") + QStringLiteral(")"));
    out.Line(QStringLiteral("Période de retour de l'épisode total         = ") + tags.Raw("PretTot"));
    out.Line(QStringLiteral("Période de retour de l'épisode intense       = ") + tags.Raw("PretInt"));
    out.Line();
    out.Line(QStringLiteral("Coef a et b de Montana  de l'épisode total   = ") +
             FixedBare(tags.Number("CaTot"), 10, 3) + QStringLiteral(", ") +
             FixedBare(tags.Number("CbTot"), 10, 3));
    out.Line(QStringLiteral("Coef a et b de Montana  de l'épisode intense = ") +
             FixedBare(tags.Number("CaInt"), 10, 3) + QStringLiteral(", ") +
             FixedBare(tags.Number("CbInt"), 10, 3));
    out.Line();
    out.Line(QStringLiteral("Durée de l'épisode total   (mn) = ") +
             FixedBare(tags.Number("DureeTot"), 10, 2));
    out.Line(QStringLiteral("Durée de l'épisode intense (mn) = ") +
             FixedBare(tags.Number("DureeInt"), 10, 2));
    out.Line();
    out.Line(QStringLiteral("Instant du pic pluvieux (mn)    = ") +
             FixedBare(tags.Number("Timax"), 10, 2));
  } else {
    out.Line(QStringLiteral("Hyétogramme PPHYE"));
    out.Line();
    out.Line(kTab + AlignedColumn(QStringLiteral("Temps (mn)"), 15) +
             AlignedColumn(QStringLiteral("I (mm/h)"), 15));
    const int n = tags.Count("NbPt", "X");
    for (int k = 1; k <= n; ++k) {
      out.Line(kTab + Fixed(tags.Number(Numbered("X", k)), 15, 2) +
               Fixed(tags.Number(Numbered("Y", k)), 15, 2));
    }
  }
  // Every path that finds the record ends with the action radius, just as the early return does.
  RecapRayon(s);
}

void GaugeEvent(RecapSession& s, const QString& idPluie) {
  network::HandleArray gauges;
  // Gauges are the objects whose iName tag is "12"; when there are none, the event is left out
  // completely, even its designation.
  const int count = network::CollectHandlesByTag(s.canvas, "iName", "12", gauges);
  if (count <= 0) return;
  const Current tags(s.canvas);
  // The designation and the interpolation mode are the event's own, the mode read as the rain
  // file's writer reads it.
  const Handle record = RecordById(s.canvas, idPluie);
  QString designation;
  int mode = 0;
  // Without the event record the designation stays empty and the mode stays 0, so no abatement
  // method line is written.
  if (record >= kFirstRealHandle) {
    s.canvas.SetCurrentObject(record);
    designation = tags.Raw("Design");
    // The mode is rounded half to even before the compare, so a stored 1.5 reads as 2 and a stored
    // 0.5 reads as 0, which writes no method line.
    mode = static_cast<int>(network::RoundHalfEven(GaugeEventMode(*s.canvas.Find(record))));
  }
  RecapText& out = s.out;
  out.Line(QStringLiteral("Désignation de l'événement : ") + designation + QStringLiteral(" (") +
           idPluie + QStringLiteral(")"));
  out.Line();
  if (mode == 1) out.Line(QStringLiteral("Méthode d'abattement : Thiessen"));
  if (mode == 2) out.Line(QStringLiteral("Méthode d'abattement : distance pondérée"));
  out.Line();
  out.Line(QStringLiteral("Nombre de pluviographes = ") + QString::number(count));
  for (int i = 1; i <= count; ++i) {
    s.canvas.SetCurrentObject(gauges[static_cast<std::size_t>(i)]);
    out.Line();
    out.Line(QStringLiteral("Id. Pluviographe : ") + tags.Raw("libell") + QStringLiteral("(") +
             tags.Raw("Id") + QStringLiteral(")"));
    out.Line(QStringLiteral("Coord. X,Y = ") + RealXY(s, tags));
    out.Line(kTab + AlignedColumn(QStringLiteral("Temps (mn)"), 15) +
             AlignedColumn(QStringLiteral("Hauteur cumulée (mm)"), 25));
    // With no event record, each gauge still gets its name, its coordinates and its column
    // heading, but no rows under them.
    if (record < kFirstRealHandle) continue;
    // The record must be made current again on each pass, because the gauge was made current just
    // above.
    s.canvas.SetCurrentObject(record);
    const int lines = tags.Count("NbPt", "Pt");
    // Rows start at Pt2, so the first point line of the event is never listed.
    for (int j = 2; j <= lines; ++j) {
      QStringList fields;
      core::SplitFields(s.ctx.ui(), tags.Raw(Numbered("Pt", j)), fields, kTab);
      const auto field = [&](int position) {
        return position <= fields.size()
                   ? network::TextToNumber(fields[position - 1].toStdString())
                   : 0.0;
      };
      // Each point line holds the time and then one column per gauge, so gauge i reads field i+1;
      // for gauge 2 that is field 3. A field that is missing prints as 0.00.
      out.Line(kTab + Fixed(field(1), 15, 2) + Fixed(field(i + 1), 15, 2));
    }
    out.Line();
  }
}

}  // namespace

void RecapText::Line(const QString& text) {
  // Whatever Put has gathered goes in front of the text, so the open part and the closing text
  // become a single line.
  lines_ << open_ + text;
  open_.clear();
  isOpen_ = false;
}

void RecapText::Put(const QString& text) {
  // Nothing is stored yet: the text waits in open_ until the next Line closes it.
  open_ += text;
  isOpen_ = true;
}

void RecapPluie(RecapSession& s) {
  RecapText& out = s.out;
  // Four empty lines open the listing, before the network and scenario names.
  for (int i = 0; i < 4; ++i) out.Line();
  out.Line(QStringLiteral("Réseau : ") + s.ctx.networkBaseName);
  out.Line();
  out.Line(QStringLiteral("Scénario : ") + s.ctx.activeScenarioId);
  out.Line();
  out.Line();
  Handle scenario = canvas::kNoObject;
  // GetIdPluieScn returns the rain identifier and sets scenario to the scenario's handle; a handle
  // below 11 means no rain scenario was given.
  const QString idPluie = core::GetIdPluieScn(s.ctx, s.canvas, scenario);
  if (scenario < kFirstRealHandle) {
    out.Line(QStringLiteral("Scénario de pluie non renseigné."));
    out.Line();
    return;
  }
  s.canvas.SetCurrentObject(scenario);
  const Current tags(s.canvas);
  // The rain kind is rounded half to even before the range check, so a stored 102.5 becomes 102
  // and is rejected, while 103.5 becomes 104, a Caquot rain.
  const double rainKind = network::RoundHalfEven(tags.Number("iPluie"));
  out.Line();
  // Outside 103 to 108 the rain section ends with only blank lines: no storm lines and no action
  // radius.
  if (rainKind < 103 || rainKind > 108) {
    out.Line();
    return;
  }
  const int kind = static_cast<int>(rainKind);
  if (kind == 103) {
    GaugeEvent(s, idPluie);
  } else if (kind == 108) {
    out.Line(QStringLiteral("Pluie Radar"));
    out.Line(idPluie);
    out.Line(tags.Raw("UsIdPluie"));
  } else {
    DesignStorm(s, kind, idPluie);
  }
  out.Line();
}

void RecapRayon(RecapSession& s) {
  s.out.Line();
  // Only the first object whose iName is "17" is listed; a missing one is named in the listing
  // instead.
  const Handle circle = network::FindHandleByTag(s.canvas, "iName", "17");
  if (circle < kFirstRealHandle) {
    s.out.Line(QStringLiteral("Rayon d'action non renseigné"));
    return;
  }
  s.canvas.SetCurrentObject(circle);
  const Current tags(s.canvas);
  s.out.Line(QStringLiteral("X,Y de l'épicentre = ") + RealXY(s, tags));
  s.out.Line(QStringLiteral("Rayon d'action (m) = ") + FixedBare(tags.Number("Rayon"), 10, 2));
}

void RecapBV(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("BASSINS VERSANTS : "), [&](const Current& t) {
    Item(s, QStringLiteral("* Id. bassin versant ..................... = "), t.Pair());
    Item(s, QStringLiteral("  Superficie (ha)                          = "), t.NumberText("S"));
    Item(s, QStringLiteral("  Longueur de cheminnement (m)             = "), t.NumberText("L"));
    Item(s, QStringLiteral("  Pente moyenne (m/m)                      = "), t.NumberText("m"));
    Item(s, QStringLiteral("  Coef d'imperméabilisation (-)            = "), t.NumberText("ci"));
    Item(s, QStringLiteral("  Fonction de production de la pluie nette = "), t.ChoiceText("Fpluie"));
    // The parameter lines depend on the chosen production function; any other number, or an empty
    // choice, adds no lines.
    switch (t.ChoiceNumber("Fpluie")) {
      case 1:
        SubItem(s, QStringLiteral("  Coef de ruissellement (-) = "), t.NumberText("Fpluie1"));
        break;
      case 2:
        SubItem(s, QStringLiteral("  Coef de perte initiale (alpha) = "), t.NumberText("Fpluie1"));
        SubItem(s, QStringLiteral("  Coef de recharge        (beta) = "), t.NumberText("Fpluie2"));
        break;
      case 3:
        SubItem(s, QStringLiteral("  Vitesse d'infiltration de saturation fc(mm/h) = "),
                t.NumberText("Fpluie1"));
        SubItem(s, QStringLiteral("  Vitesse d'infiltration à sec          A(mm/h) = "),
                t.NumberText("Fpluie2"));
        SubItem(s, QStringLiteral("  Capacité de Stockage potentiel du sol   T(mm) = "),
                t.NumberText("Fpluie3"));
        break;
      case 4:
        SubItem(s, QStringLiteral("  Capacité d'interception     J(mm) = "), t.NumberText("Fpluie1"));
        SubItem(s, QStringLiteral("  Temps de ressuyage du sol (jours) = "), t.NumberText("Fpluie2"));
        break;
      default:
        break;
    }
    Item(s, QStringLiteral("  Fonction de transformation pluis/débit = "), t.ChoiceText("Fruissel"));
    // Only transfer functions 4 and 5 list a response time.
    const int transfer = t.ChoiceNumber("Fruissel");
    if (transfer == 4 || transfer == 5) {
      Item(s, QStringLiteral("  Temps de réponse du BV (mn) = "), t.NumberText("K"));
    }
    s.out.Line();
  });
}

void RecapQuav(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("ROUTAGES HYDROLOGIQUES : "), [&](const Current& t) {
    Item(s, QStringLiteral("* Id. Routage ...................... = "), t.Pair());
    Item(s, QStringLiteral("  Section moyenne du collecteur (m2) = "), t.NumberText("S"));
    Item(s, QStringLiteral("  Longueur de routage            (m) = "), t.NumberText("L"));
    Item(s, QStringLiteral("  Pente moyenne du collecteur  (m/m) = "), t.NumberText("m"));
    s.out.Line();
  });
}

namespace {

void InflowBlock(RecapSession& s, const Current& t, bool injection) {
  Item(s,
       injection ? QStringLiteral("* Id. Hydrogramme ............. = ")
                 : QStringLiteral("* Id. Exutoire de BV .......... = "),
       t.Pair());
  Item(s, QStringLiteral("  Débit de temps sec     (m3/s) = "), t.NumberText("Qsec"));
  Item(s, QStringLiteral("  Surface au miroir équivalente = "), t.NumberText("SR"));
  s.out.Line(kTab + QStringLiteral("          du réseau amont  (m2)"));
  if (injection) {
    s.out.Line(kTab + AlignedColumn(QStringLiteral("Temps (mn)"), 15) +
               AlignedColumn(QStringLiteral("Débit (m3/s)"), 15));
    // Only injections list a hydrograph; its flow column gets three decimals, where the time
    // column gets two.
    const int n = t.Count("NbPt", "X");
    for (int k = 1; k <= n; ++k) {
      s.out.Line(kTab + Fixed(t.Number(Numbered("X", k)), 15, 2) +
                 Fixed(t.Number(Numbered("Y", k)), 15, 3));
    }
  }
  s.out.Line();
}

// The collector kinds: 5 circular, 6 closed, 7 open channel.
void CollectorBlock(RecapSession& s, const Current& t, int shape) {
  // The three texts differ only in their padding, so that the "=" signs line up within each
  // collector kind's block.
  const auto label = [shape](const char* circular, const char* closed, const char* open) {
    return QString::fromUtf8(shape == 5 ? circular : shape == 6 ? closed : open);
  };
  Item(s,
       label("* Id. collecteur ...... = ", "* Id. Collecteur .......... = ",
             "* Id. Collecteur ................. = "),
       t.Pair());
  Item(s,
       label("  Cote radier amont (m) = ", "  Cote radier amont (m)     = ",
             "  Cote radier amont (m)            = "),
       t.NumberText("ZRam"));
  Item(s,
       label("  Cote radier aval  (m) = ", "  Cote radier aval  (m)     = ",
             "  Cote radier aval  (m)            = "),
       t.NumberText("ZRav"));
  if (shape == 5) {
    Item(s, QStringLiteral("  Diamètre          (m) = "), t.NumberText("Dn"));
  } else {
    // Circular collectors never reach this branch, so the first, empty label is never printed.
    Item(s, label("", "  Identifiant de la section = ", "  Identifiant de la section        = "),
         t.Trimmed("IdSect"));
  }
  Item(s,
       label("  Longueur          (m) = ", "  Longueur (m)              = ",
             "  Longueur (m)                     = "),
       t.NumberText("L"));
  // Closed shapes list one Strickler coefficient and the buried depth; open channels list their
  // minor bed, the extent of the major bed, and the major-bed coefficient.
  if (shape != 7) {
    Item(s, label("  Coef Strickler    (-) = ", "  Coef Strickler (-)        = ", ""),
         t.NumberText("K"));
    Item(s, QStringLiteral("  Hauteur moyenne sous chaussée (m) = "), t.NumberText("HD"));
    Item(s, QStringLiteral("  Surface au miroir équivalente     = "), t.NumberText("SR"));
    s.out.Line(kTab + QStringLiteral("           du réseau amont (m2)"));
  } else {
    Item(s, QStringLiteral("  Coef Strickler du lit mineur (-) = "), t.NumberText("Kmin"));
    Item(s, QStringLiteral("  Etendue du lit majeur (m)        = "), t.NumberText("Largeur"));
    Item(s, QStringLiteral("  Coef Strickler du lit majeur (-) = "), t.NumberText("Kmaj"));
  }
  s.out.Line();
}

}  // namespace

void RecapHyBv(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("EXUTOIRES DE BASSIN VERSANT : "),
          [&](const Current& t) { InflowBlock(s, t, false); });
}

void RecapHy(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("INJECTIONS D'HYDROGRAMME : "),
          [&](const Current& t) { InflowBlock(s, t, true); });
}

void RecapCac(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("COLLECTEURS CIRCULAIRES : "),
          [&](const Current& t) { CollectorBlock(s, t, 5); });
}

void RecapCaf(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("COLLECTEURS FERMES : "),
          [&](const Current& t) { CollectorBlock(s, t, 6); });
}

void RecapCao(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("COLLECTEURS OUVERTS : "),
          [&](const Current& t) { CollectorBlock(s, t, 7); });
}

void RecapDqq(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("DEVERSOIRS DE TYPE QQ : "), [&](const Current& t) {
    Item(s, QStringLiteral("* Id. Déversoir ................... = "), t.Pair());
    Item(s, QStringLiteral("  Identifiant de l'élément aval     = "), t.Trimmed("IdAval"));
    // The count line shows the rounded value, while the clamped copy only decides what is listed:
    // 2.5 rounds to 2 and lists two diversions, and 4 or more, or a negative count, lists only the
    // count line.
    const double rounded = network::RoundHalfEven(t.Number("NbDer"));
    const int n = static_cast<int>(std::clamp(rounded, -1.0, 4.0));
    Item(s, QStringLiteral("  Nombre de dérivation              = "),
         Q(network::DoubleToText(rounded)));
    if (n >= 1 && n <= 3) {
      static const char* const kLabels[] = {"  Identifiant de la 1ère dérivation = ",
                                            "  Identifiant de la 2ème dérivation = ",
                                            "  Identifiant de la 3ème dérivation = "};
      static const char* const kTags[] = {"IdDer_a", "IdDer_b", "IdDer_c"};
      for (int d = 0; d < n; ++d) Item(s, QString::fromUtf8(kLabels[d]), t.Trimmed(kTags[d]));
      static const char* const kTitles[] = {"Qamont (m3/s)", "Qd1 (m3/s)", "Qd2 (m3/s)",
                                            "Qd3 (m3/s)"};
      static const char* const kStems[] = {"X", "Y", "Z", "T"};
      QString title = kTab;
      // The table has n+1 columns, the upstream flow and then one per diversion, read from the X,
      // Y, Z and T rows in that order.
      for (int c = 0; c <= n; ++c) title += AlignedColumn(QString::fromUtf8(kTitles[c]), 15);
      s.out.Line(title);
      // The row count is checked against the X items only; the other columns are read for the same
      // rows, whether or not they exist.
      const int rows = t.Count("NbPt", kStems[0]);
      for (int k = 1; k <= rows; ++k) {
        QString row = kTab;
        for (int c = 0; c <= n; ++c) row += Fixed(t.Number(Numbered(kStems[c], k)), 15, 3);
        s.out.Line(row);
      }
    }
    s.out.Line();
  });
}

void RecapDqz(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("DEVERSOIRS DE TYPE QZ : "), [&](const Current& t) {
    Item(s, QStringLiteral("* Id. Déversoir ............... = "), t.Pair());
    const QString downstream = t.Trimmed("IdAval");
    Item(s, QStringLiteral("  Identifiant de l'élément aval = "), downstream);
    Item(s, QStringLiteral("  Type de l'élément aval        = "),
         core::TrimBlanks(t.ChoiceText("TypeAval")));
    // The downstream element's type chooses its parameters: a weir, an orifice, the Strickler
    // coefficient of the receiving element, or a level-discharge law.
    switch (t.ChoiceNumber("TypeAval")) {
      case 1:
        SubItem(s, QStringLiteral("  Cote du seuil     (m) = "), t.NumberText("Xav1"));
        SubItem(s, QStringLiteral("  Largeur du seuil  (m) = "), t.NumberText("Xav2"));
        SubItem(s, QStringLiteral("  Coef. de seuil    (-) = "), t.NumberText("Xav3"));
        break;
      case 2:
        SubItem(s, QStringLiteral("  Cote radier d'orifice (m) = "), t.NumberText("Xav1"));
        SubItem(s, QStringLiteral("  Diamètre de l'orifice (m) = "), t.NumberText("Xav2"));
        SubItem(s, QStringLiteral("  Coefficient d'orifice (-) = "), t.NumberText("Xav3"));
        break;
      case 3:
        SubItem(s, QStringLiteral("  Coef. strickler   (-) = "), StricklerOf(s.canvas, downstream));
        break;
      case 4:
        LawTable(s, t, "NbPtAv", "Xav", "Yav");
        break;
      default:
        break;
    }
    s.out.Line();
    // Diversions are clamped to 0 through kMaxRows for the loop, and the count line shows the
    // rounded value before the clamp.
    const double diversions = network::RoundHalfEven(t.Number("NbDer"));
    Item(s, QStringLiteral("  Nombre de dérivation          = "),
         Q(network::DoubleToText(diversions)));
    s.out.Line();
    const int listed = static_cast<int>(std::clamp(diversions, 0.0, kMaxRows));
    for (int d = 1; d <= listed; ++d) {
      // Diversion d uses the letter suffix 'a'+(d-1)%26, so diversion 1 reads IdDer_a and
      // TypeDer_a, and diversion 27 wraps back to the tags of diversion 1.
      const std::string x(1, static_cast<char>('a' + (d - 1) % 26));
      const QString number = QString::number(d);
      const QString receiver = t.Trimmed("IdDer_" + x);
      Item(s, QStringLiteral("  Identif. de la dérivation ") + number + QStringLiteral("   = "),
           receiver);
      Item(s, QStringLiteral("  Type de la dérivation ") + number + QStringLiteral("       = "),
           core::TrimBlanks(t.ChoiceText("TypeDer_" + x)));
      const std::string stem = "Xd" + x;
      // The same four types as the downstream element, read from the diversion's own Xd<letter>
      // tags; a law reads its count from NbPtD<letter>.
      switch (t.ChoiceNumber("TypeDer_" + x)) {
        case 1:
          SubItem(s, QStringLiteral("  Cote du seuil     (m) = "), t.NumberText(stem + "1"));
          SubItem(s, QStringLiteral("  Largeur du seuil  (m) = "), t.NumberText(stem + "2"));
          SubItem(s, QStringLiteral("  Coef. de seuil    (-) = "), t.NumberText(stem + "3"));
          break;
        case 2:
          SubItem(s, QStringLiteral("  Cote radier d'orifice   (m) = "), t.NumberText(stem + "1"));
          SubItem(s, QStringLiteral("  Diamètre de l'orifice   (m) = "), t.NumberText(stem + "2"));
          SubItem(s, QStringLiteral("  Coefficient d'orifice   (-) = "), t.NumberText(stem + "3"));
          break;
        case 3:
          SubItem(s, QStringLiteral("  Coef. Strickler         (-) = "),
                  StricklerOf(s.canvas, receiver));
          break;
        case 4:
          LawTable(s, t, "NbPtD" + x, stem, "Yd" + x);
          break;
        default:
          break;
      }
    }
    s.out.Line();
  });
}

namespace {

void BasinBlock(RecapSession& s, const Current& t, bool variable) {
  Item(s,
       variable ? QStringLiteral("* Id. Bassin .................. = ")
                : QStringLiteral("* Id. Bassin ..................... = "),
       t.Pair());
  Item(s, QStringLiteral("  Id. du récepteur aval         = "), t.Trimmed("IdAval"));
  Item(s, QStringLiteral("  Id. du récepteur de surverse  = "), t.Trimmed("IdSurv"));
  s.out.Line();
  // A basin with a constant leak states that one flow; a parametric basin gives its leak per level
  // in the table.
  if (!variable) Item(s, QStringLiteral("  Débit de fuite         (m3/s) = "), t.NumberText("Qf"));
  Item(s, QStringLiteral("  Z initiale dans le bassin (m) = "), t.NumberText("Z0"));
  QString title = kTab + AlignedColumn(QStringLiteral("Z retenue (m)"), 15) +
                  AlignedColumn(QStringLiteral("Surface (m2)"), 15);
  // The parametric basin adds leak and overflow columns, read from the Z and T rows with three
  // decimals.
  if (variable) {
    title += AlignedColumn(QStringLiteral("Qfuite (m3/s)"), 15) +
             AlignedColumn(QStringLiteral("Qsurverse (m3/s)"), 18);
  }
  s.out.Line(title);
  const int rows = t.Count("NbPt", "X");
  for (int k = 1; k <= rows; ++k) {
    QString row = kTab + Fixed(t.Number(Numbered("X", k)), 15, 2) +
                  Fixed(t.Number(Numbered("Y", k)), 15, 2);
    if (variable) {
      row += Fixed(t.Number(Numbered("Z", k)), 15, 3) + Fixed(t.Number(Numbered("T", k)), 15, 3);
    }
    s.out.Line(row);
  }
  s.out.Line();
}

}  // namespace

void RecapRs(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("BASSINS DE STOCKAGE A DEBIT DE FUITE CONSTANT : "),
          [&](const Current& t) { BasinBlock(s, t, false); });
}

void RecapRsp(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("BASSINS A DEBIT DE FUITE PARAMETRIQUE : "),
          [&](const Current& t) { BasinBlock(s, t, true); });
}

void RecapClav(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("EXTREMITES AVAL DE RESEAU : "), [&](const Current& t) {
    s.out.Line(kTab + QStringLiteral("* ") + t.Trimmed("Id"));
  });
}

void RecapMark(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("MARQUAGES DE SORTIE : "), [&](const Current& t) {
    s.out.Line(kTab + QStringLiteral("* ") + t.Pair());
  });
}

void RecapBief(RecapSession& s, int kind) {
  Section(s, kind, QStringLiteral("BIEFS DE COLLECTEUR : "), [&](const Current& t) {
    s.out.Line();
    s.out.Line(kTab + QStringLiteral("* Bief ") + t.Trimmed("Id"));
    // Collector identifiers are put five to a line: Put keeps each one open, and every fifth one
    // closes the line. With 7 collectors that gives a line of 5, then a line of 2.
    const int n = t.Count("NbColl", "IdColl");
    for (int k = 1; k <= n; ++k) {
      s.out.Put(kTab + AlignedColumn(t.Raw(Numbered("IdColl", k)), 10));
      if (k % 5 == 0) s.out.Line();
    }
    // Closes the last, partial line; when the count is a multiple of 5 it writes an empty line
    // instead.
    s.out.Line();
  });
}

QString RecapFilePath(const core::ProgramContext& ctx) {
  // With working folder "C:/w", scenario "S1" and network "Res" this gives "C:/w/S1_Res.Txt".
  return ctx.workingFolder + QStringLiteral("/") + ctx.activeScenarioId + QStringLiteral("_") +
         ctx.networkBaseName + QStringLiteral(".Txt");
}

QStringList RecapLines(canvas::Canvas& canvas, core::ProgramContext& ctx) {
  using Writer = void (*)(RecapSession&, int);
  struct Step {
    int kind;
    Writer writer;
  };
  // Sections follow in this order, and each writer gets the kind code it lists.
  static constexpr Step kSections[] = {
      {1, RecapBV},    {2, RecapQuav},  {3, RecapHyBv}, {4, RecapHy},    {5, RecapCac},
      {6, RecapCaf},   {7, RecapCao},   {8, RecapDqq},  {9, RecapDqz},   {10, RecapRs},
      {11, RecapRsp},  {14, RecapClav}, {16, RecapMark}, {100, RecapBief},
  };
  RecapSession session{canvas, ctx, {}};
  ui::UserInterface& port = ctx.ui();
  // The gauge starts at 0; before each section it shows that section's place out of 15; it then
  // goes to 100 and back to 0 when the listing is done.
  port.showProgress(0);
  RecapPluie(session);
  int k = 0;
  for (const Step& step : kSections) {
    ++k;
    port.showProgress(static_cast<int>(std::lround(100.0 * k / 15.0)));
    step.writer(session, step.kind);
  }
  port.showProgress(100);
  port.showProgress(0);
  return session.out.Lines();
}

RecapResult WriteDataRecap(canvas::Canvas& canvas, core::ProgramContext& ctx) {
  // The recap is skipped only when both the scenario and the network names are empty; one name
  // alone still builds a path.
  if (ctx.activeScenarioId.isEmpty() && ctx.networkBaseName.isEmpty()) return RecapResult::NotRun;
  // The whole listing is built in memory first, so a write failure leaves no partial file behind
  // this call, and the listing itself is never returned.
  const QString path = core::NormalizeSeparators(RecapFilePath(ctx));
  const QStringList lines = RecapLines(canvas, ctx);
  // The user's listing, read by no engine: the file named and nothing else (a file whose name
  // differs in letter case only is another file of the user's).
  if (!core::WriteTextFile(path, lines)) return RecapResult::Failed;
  return RecapResult::Written;
}

}  // namespace ombreval::model
