#pragma once
#include <QDialog>

class QPlainTextEdit;
class QTimer;

// The tiny start-up window that reads the server address from "SetupRede.Ini".
class TFormVerRede : public QDialog {
    Q_OBJECT
public:
    explicit TFormVerRede(QWidget* parent = nullptr);
    void FormCreate();
    QPlainTextEdit* Memo1;
    QTimer* Timer1;
};

// The address rule: line 1 counts when it holds a non-blank character and, trimmed, has at
// least 6 characters; the line is kept untrimmed.
QString EnderecoDoServidor(const QStringList& linhas);
