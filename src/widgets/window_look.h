#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// How the program's windows look, shared so that every window follows the desktop: its fonts
// grow with the desktop's font, and every colour comes from the palette of the theme in use.

// Verdana (or the desktop's fallback for it) at a size given for the desktop's usual 9 pt font,
// grown in proportion when the desktop's font is larger.
QFont ProgramFont(qreal points, bool bold = false);
// How much larger than the usual 9 pt the desktop's font is (1 at 9 pt or less): sizes chosen for
// the usual font grow by it.
qreal DesktopFontGrowth();

// The contrast ratio of two colours as accessibility guidelines measure it: 1 (none) to 21.
double ContrastRatio(const QColor &first, const QColor &second);
// The least contrast a text needs against its background to be read comfortably.
inline constexpr double ReadableContrast = 4.5;
// tint when it reads on background, else fallback: a theme's link colour, say, may be too close
// to its window colour.
QColor ReadableTint(const QColor &tint, const QColor &background, const QColor &fallback);
// The colour of a note: the text colour turned toward red, as light or dark as the text itself.
QColor NoteColor(const QColor &text, const QColor &background);

// The band across the top of the program's dialogs: a picture, a bold title and a line, in the
// palette's colours for content (Base and Text), so that it stands out from the window in
// every theme. The title is named "HeaderText", the line "HeaderSubText" and the picture
// "HeaderPicture".
enum class BandPicture { Right, Left };
QWidget *HeaderBand(const QString &pictureName, const QString &title, const QString &line,
                    BandPicture side = BandPicture::Right);

// A label whose text speaks for a control: a screen reader gives the control the label's
// text as its name, and the label's access key moves the focus to it.
void NameControlBy(QLabel *label, QWidget *control);

void CentreOnScreen(QWidget &window);
