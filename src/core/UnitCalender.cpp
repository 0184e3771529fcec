/*
 * Shows a month calendar with its own title and arrows in place of the built-in navigation bar.
 * The selected date in MonthCalendar1 is the one state everything follows: the arrows move it by a
 * month, paging inside the grid pulls it into the page shown, and the title is written from it. An
 * event filter on the grid passes Enter to the OK button, which accepts the dialog and leaves the
 * date in the calendar.
 */
#include "core/UnitCalender.h"
#include "platform/system/Clock.h"
#include "platform/system/Formats.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The grid keeps Enter for itself; in this window Enter presses the default button "&OK".
class EnterNoPadrao : public QObject {
public:
    EnterNoPadrao(QObject* parent, QPushButton* padrao) : QObject(parent), m_padrao(padrao) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Returning false hands the event on to the grid, so arrows, paging and mouse keep
        // working.
        if (e->type() != QEvent::KeyPress)
            return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter)
            return false;
        m_padrao->click();
        // True stops the event here; otherwise the grid would handle the same Enter after the
        // click.
        return true;
    }
private:
    QPushButton* m_padrao;
};

} // namespace

// The month's name follows the program's locale: 5 March 2024 gives "março, 2024" in Brazilian
// Portuguese.
QString TituloDoMes(const QDate& data)
{
    return pf::locale().toString(data, QStringLiteral("MMMM, yyyy"));
}

TFormCalender::TFormCalender(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormCalender"));
    setWindowTitle(QStringLiteral("Calendario Tolvaro"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont negrito = font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setArrowType(Qt::LeftArrow);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setToolTip(QStringLiteral("Mês anterior"));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setArrowType(Qt::RightArrow);
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    SpeedButton2->setToolTip(QStringLiteral("Próximo mês"));

    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setLocale(pf::locale());
    MonthCalendar1->setFirstDayOfWeek(Qt::Sunday);
    // The bar would repeat the month and arrows already offered by Label1 and the two tool
    // buttons.
    MonthCalendar1->setNavigationBarVisible(false);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setFont(negrito);
    QPalette pal = MonthCalendar1->palette();
    // The tooltip background serves as the calendar's colour, set on the base, alternate and
    // window roles so that the grid shows no second shade.
    const QColor fundo = pal.color(QPalette::ToolTipBase);
    pal.setColor(QPalette::Base, fundo);
    pal.setColor(QPalette::AlternateBase, fundo);
    pal.setColor(QPalette::Window, fundo);
    MonthCalendar1->setPalette(pal);
    MonthCalendar1->setAutoFillBackground(true);
    // Sundays and Saturdays keep the ordinary colour.
    QTextCharFormat fimDeSemana;
    fimDeSemana.setForeground(pal.color(QPalette::Text));
    MonthCalendar1->setWeekdayTextFormat(Qt::Saturday, fimDeSemana);
    MonthCalendar1->setWeekdayTextFormat(Qt::Sunday, fimDeSemana);
    const QDate hoje = pf::clockToday();
    MonthCalendar1->setSelectedDate(hoje);
    MonthCalendar1->setCurrentPage(hoje.year(), hoje.month());

    BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);

    auto* lay = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(SpeedButton1);
    topo->addWidget(Label1, 1);
    topo->addWidget(SpeedButton2);
    lay->addLayout(topo);
    lay->addWidget(MonthCalendar1);
    lay->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    // The window takes the size its contents ask for and cannot be resized by hand.
    lay->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormCalender::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormCalender::SpeedButton2Click);
    connect(MonthCalendar1, &QCalendarWidget::selectionChanged, this, &TFormCalender::AtualizaTitulo);
    connect(MonthCalendar1, &QCalendarWidget::currentPageChanged, this, [this](int ano, int mes) {
        // Paging with the keyboard moves the date as well.
        const QDate d = MonthCalendar1->selectedDate();
        // The day is kept where the new month has it and cut to the last one otherwise: from 31
        // January, paging to February 2023 selects min(31, 28) = 28. When the date already lies in
        // the page shown, as after the arrow buttons, it is left alone.
        if (d.year() != ano || d.month() != mes)
            MonthCalendar1->setSelectedDate(QDate(ano, mes, qMin(d.day(), QDate(ano, mes, 1).daysInMonth())));
        AtualizaTitulo();
    });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // Owned by the dialog, so it lives as long as the views it watches.
    auto* enter = new EnterNoPadrao(this, BitBtn1);
    // The keys reach the view inside the calendar widget rather than the widget itself, so the
    // filter goes on the inner views.
    for (QAbstractItemView* grade : MonthCalendar1->findChildren<QAbstractItemView*>())
        grade->installEventFilter(enter);
    // The starting date was set before the signals were connected, so the first title has to be
    // written here.
    AtualizaTitulo();
}

void TFormCalender::AtualizaTitulo()
{
    Label1->setText(TituloDoMes(MonthCalendar1->selectedDate()));
}

// addMonths also crosses years, January going back to December of the year before, and cuts the
// day to the month's length: 31 March 2023 becomes 28 February. The cut day is not restored, so
// going forward again gives 28 March.
void TFormCalender::SpeedButton1Click()
{
    const QDate d = MonthCalendar1->selectedDate().addMonths(-1);
    // The date moves before the page, so the page handler finds it already in the new month and
    // does not change it.
    MonthCalendar1->setSelectedDate(d);
    MonthCalendar1->setCurrentPage(d.year(), d.month());
    AtualizaTitulo();
}

// The same step forwards: 31 January 2024 becomes 29 February, and December leads into January of
// the next year.
void TFormCalender::SpeedButton2Click()
{
    const QDate d = MonthCalendar1->selectedDate().addMonths(1);
    MonthCalendar1->setSelectedDate(d);
    MonthCalendar1->setCurrentPage(d.year(), d.month());
    AtualizaTitulo();
}
