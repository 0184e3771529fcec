/*
 * Wraps the platform's style and adds a focus frame to push buttons and tool buttons. The base
 * style paints first and the frame goes on top, only while the button is both enabled and focused.
 */
#include "platform/forms/Style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QStyleOption>

namespace pf::forms {

namespace {

class FocusFrameStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton)
            drawFocusFrame(option, painter);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ToolButton)
            drawFocusFrame(option, painter);
    }

private:
    static void drawFocusFrame(const QStyleOption* option, QPainter* painter)
    {
        if (!(option->state & State_HasFocus) || !(option->state & State_Enabled))
            return;
        // Saved and restored so that the pen and hint do not leak into later painting.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        // The Active group keeps the colour the same in an inactive window.
        painter->setPen(QPen(option->palette.color(QPalette::Active, QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the line, so an inset of 2 covers from 1 to 3 inside
        // the edge.
        painter->drawRect(QRectF(option->rect).adjusted(2, 2, -2, -2));
        painter->restore();
    }
};

} // namespace

void useProgramStyle()
{
    // The application takes ownership of the style.
    QApplication::setStyle(new FocusFrameStyle());
}

} // namespace pf::forms
