/*
 * A QLabel that acts as a link. A left-button release inside it, or Enter, Return or Space, calls
 * follow(), which emits clicked; a screen reader's press action calls follow() too. The first
 * label built installs an accessibility factory that presents each widget of class LinkLabel as a
 * link named by its text. Its text colour is the palette's link colour where that reads,
 * recomputed on every palette change, and a focus frame is painted over it while it has the focus.
 */
#include "widgets/link_label.h"

#include "widgets/focus_frame.h"
#include "widgets/window_look.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// What a screen reader sees of a link label: a link named by its text, followed by its press
// action.
class LinkLabelAccessible : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel *link)
        : QAccessibleWidget(link, QAccessible::Link)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        // An accessible name set on the widget wins; otherwise the label's text names the link.
        if (kind == QAccessible::Name && own.isEmpty())
            return static_cast<LinkLabel *>(widget())->text();
        return own;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            static_cast<LinkLabel *>(widget())->follow();
    }
};

QAccessibleInterface *linkLabelAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("LinkLabel") && object && object->isWidgetType())
        return new LinkLabelAccessible(static_cast<LinkLabel *>(object));
    return nullptr;
}

} // namespace

LinkLabel::LinkLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // A static initialised once, so only the first label installs the factory.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(linkLabelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    QFont linkFont = ProgramFont(8.25);
    linkFont.setUnderline(true);
    setFont(linkFont);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    followPalette();
}

void LinkLabel::follow()
{
    Q_EMIT clicked();
}

void LinkLabel::followPalette()
{
    // The theme's link colour, unless it is too faint on the theme's window colour.
    m_takingPalette = true;
    // Clearing the own palette first makes the tint start from the theme's colours, not from an
    // earlier tint. m_takingPalette keeps the PaletteChange events of these two setPalette calls
    // from re-entering followPalette.
    setPalette(QPalette());
    QPalette own = palette();
    own.setColor(QPalette::WindowText, ReadableTint(own.color(QPalette::Link), own.color(QPalette::Window),
                                                    own.color(QPalette::WindowText)));
    setPalette(own);
    m_takingPalette = false;
}

void LinkLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_takingPalette)
        followPalette();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label follows nothing, so dragging off the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        follow();
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        follow();
        break;
    default:
        QLabel::keyPressEvent(event);
    }
}

void LinkLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    PaintFocusFrame(painter, *this);
}
