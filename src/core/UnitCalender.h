#pragma once
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

// The month calendar of F3: shows dates, hands nothing back.
class TFormCalender : public QDialog {
    Q_OBJECT
public:
    explicit TFormCalender(QWidget* parent = nullptr);
    QLabel* Label1;                 // "MMMM, YYYY"
    QToolButton* SpeedButton1;      // previous month
    QToolButton* SpeedButton2;      // next month
    QCalendarWidget* MonthCalendar1;
    QPushButton* BitBtn1;           // "&OK"
    void AtualizaTitulo();
    void SpeedButton1Click();
    void SpeedButton2Click();
};

// The title of the calendar: the month's full name, a comma, a blank and four digits.
QString TituloDoMes(const QDate& data);
