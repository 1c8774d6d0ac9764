#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

// More of the checks that every grab runs over the texts it shows (checkShownTexts in
// screenshot_helpers.h), in Arabic and Kurdish. Besides a raw key and a raw code (words
// joined by underscores, in lower case as "order_placed" or in upper case as
// "IN_PROGRESS"), they find:
namespace testsupport {

// - a single word of a server's protocol shown as it came ("pending", "HIGH"): one Latin
//   word all in lower or all in upper case, unless it is a brand name, a currency, a unit
//   or an abbreviation the interface keeps in Latin letters (protocolWordsAllowed);
bool isProtocolWord(const QString &text);
const QStringList &protocolWordsAllowed();
// - either of those as a part of a text ("KYC: pending", "الأولوية • HIGH"): the first
//   such part, empty when there is none;
QString rawCodeInParts(const QString &text);

// - a phone-shaped run (a plus sign or groups apart, eight digits or more) that no
//   isolate keeps left to right: in a right-to-left line it reads "9647701234567+" or
//   with its groups in reverse order.
QStringList unisolatedPhoneNumbers(const QString &shown);
// What unisolatedPhoneNumbers finds under `root` in an Arabic or Kurdish scope (or
// `language`), one line each: where, and the text.
QStringList unisolatedPhoneNumbersUnder(QWidget *root, const QString &language = {});

// - a word of Arabic script drawn by more than one face (a Kurdish name in the Arabic
//   interface with ە or ێ taken from another font than its other letters, so its join
//   breaks): one line each, where, and the text. The widget is painted first, as the
//   screen would, so that it has chosen its face.
QStringList wordsSplitAcrossFacesUnder(QWidget *root);

// - a sentence whose closing mark (. ! ? …) the layout puts at the wrong end: a Latin
//   sentence laid out right to left (".Soft silk" in an Arabic screen), or an Arabic one
//   laid out left to right. The direction is the one the widget lays its text out in:
//   a label's text's own (Qt reads a plain text's direction from its first strong
//   letter outside isolates; a selectable label's, inside them too), a widget's "paragraphDirection" property where it has one, else its
//   layout direction.
QStringList sentencesEndingAtTheWrongEndUnder(QWidget *root, const QString &language = {});
// The same for one text laid out in `direction` with `font`: the sentence that ends
// at the wrong end, empty when none does.
QString sentenceEndingAtTheWrongEnd(const QString &text, const QFont &font, Qt::LayoutDirection direction);

// - a line the app composes (parts apart by ": ", " • ", " · " or brackets, with letters
//   of both directions) that reads against the interface: a part out of the interface's
//   reading order ("Baghdad Silk (سأوصله بنفسي)" laid out left to right in an Arabic
//   screen; a line opening with a direction mark reads that mark's way), or a part torn
//   by the letters around it, laid out otherwise than it reads alone ("#A1B2" read "A1B2#"
//   after an Arabic label, "- IQD 5,000" with its sign after the amount). Every
//   language's grab runs it.
QStringList composedLinesMisreadUnder(QWidget *root, const QString &language = {});
// The same for one text laid out as a paragraph of `paragraph` in an interface of
// `interface`: what reads wrong, empty when nothing does.
QString composedLineMisread(const QString &text, const QFont &font, Qt::LayoutDirection paragraph,
                            Qt::LayoutDirection interface);

// - an Arabic-script word drawn otherwise than it reads, as the widget's paint hands it to
//   the paint engine: in a run laid out left to right (its letters in reverse order, as a
//   left-to-right override draws it), or in pieces (letter by letter, or cut by a change
//   of face, format or direction inside it: each piece is shaped alone, so the join
//   between them breaks). The start or end of a word in a widget that draws an ellipsis
//   is a word cut by eliding and passes. One line per widget and fault: where, and the
//   words. Each text widget in sight is painted alone into a paint engine that only
//   records the text it is handed; the shaping of a whole right-to-left run is the text
//   engine's, the same for every widget.
QStringList arabicWordsDrawnWrongUnder(QWidget *root);

} // namespace testsupport
