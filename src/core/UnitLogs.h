#pragma once
#include "platform/data/DataSet.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The access-log report's selection window: the whole log, newest first, in the preview.
class TFormLogs : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogs(QWidget* parent = nullptr);
    ~TFormLogs() override;

    QLabel* Label1;
    QLabel* Label2;
    QPushButton* BitBtn1;   // "&Confirmar"
    QPushButton* BitBtn2;   // "&Retornar"
    pf::Query QLOGS;        // "select * from LOGS order by ID Desc"

    void BitBtn1Click();
};

extern TFormLogs* FormLogs;
