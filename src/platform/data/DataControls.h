#pragma once
#include "platform/data/DataSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QWidget>

class QPushButton;

namespace pf {

// Tells data-aware controls when the cursor moves or the data or state changes.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(DataSet* ds = nullptr, QObject* parent = nullptr);
    void setDataSet(DataSet* ds);
    DataSet* dataSet() const { return m_ds; }
signals:
    void changed();
    void moved();
    void updatingRecord();
private:
    QPointer<DataSet> m_ds;
    QList<QMetaObject::Connection> m_links;
};

// A line edit bound to one field; typing puts the dataset in edit state and writes the field
// when the edit is left or the dataset posts.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    void bind(DataSource* src, const QString& field);
    QString dataField() const { return m_field; }
    void updateRecord();   // writes the typed text to the field
    bool isDirty() const { return m_dirty; }
    // Puts text back as typed and not yet written (the dataset goes to edit state).
    void setTypedText(const QString& t);
protected:
    void focusOutEvent(QFocusEvent* e) override;
private:
    void refresh();
    QPointer<DataSource> m_src;
    QString m_field;
    bool m_dirty = false;
    bool m_loading = false;
};

class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);
    void bind(DataSource* src, const QString& field);
private:
    void refresh();
    QPointer<DataSource> m_src;
    QString m_field;
};

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    void bind(DataSource* src, const QString& field);
    void updateRecord();
protected:
    void focusOutEvent(QFocusEvent* e) override;
private:
    void refresh();
    QPointer<DataSource> m_src;
    QString m_field;
    bool m_dirty = false;
    bool m_loading = false;
};

class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    void bind(DataSource* src, const QString& field, const QString& checkedValue = QStringLiteral("S"),
              const QString& uncheckedValue = QStringLiteral("N"));
private:
    void refresh();
    QPointer<DataSource> m_src;
    QString m_field, m_on, m_off;
    bool m_loading = false;
};

struct GridColumn {
    QString field;
    QString title;
    int width = 0;   // pixels; 0: automatic
};

class DataSourceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSourceModel(QObject* parent = nullptr);
    void setSource(DataSource* src);
    void setColumns(const QVector<GridColumn>& cols) { beginResetModel(); m_cols = cols; endResetModel(); }
    const QVector<GridColumn>& columns() const { return m_cols; }
    int rowCount(const QModelIndex& = {}) const override;
    int columnCount(const QModelIndex& = {}) const override;
    QVariant data(const QModelIndex& idx, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void reset() { beginResetModel(); endResetModel(); }
    // Numbers of this field shown by a mask ("0.00"); an empty mask: the field's own text.
    void setMask(const QString& field, const QString& mask);
    // The row of the dataset's current record: the new row, after the others, while one is
    // being inserted; -1 when there is none.
    int currentRow() const;
    bool isNewRow(int row) const;
private:
    QVector<QVariant> rowValues(int row) const;
    QPointer<DataSource> m_src;
    QVector<GridColumn> m_cols;
    QHash<QString, QString> m_masks;   // upper-case field name -> mask
};

// A read-only grid over a data source; its current row follows the dataset's cursor and moves it.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    void bind(DataSource* src, const QVector<GridColumn>& cols = {});
    DataSourceModel* gridModel() const { return m_model; }
    QString cellText(int row, int col) const;
private:
    void syncFromDataSet();
    DataSourceModel* m_model;
    QPointer<DataSource> m_src;
    bool m_syncing = false;
};

// Buttons over a data source.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First = 1, Prior = 2, Next = 4, Last = 8, Insert = 16, Delete = 32, Edit = 64, Post = 128,
                  Cancel = 256, Refresh = 512, All = 1023 };
    explicit DBNavigator(QWidget* parent = nullptr);
    void bind(DataSource* src, int visibleButtons = All);
    QPushButton* button(Button b) const;
    // Called before a delete; return false to keep the row (windows ask the user here).
    std::function<bool()> confirmDelete;
    // Called when an action fails; the window shows the database's message.
    std::function<void(const QString&)> onError;
private:
    void act(Button b);
    QPointer<DataSource> m_src;
    QMap<int, QPushButton*> m_buttons;
};

// Formats a field's current value the way the controls show it.
QString displayText(const Field& f);

} // namespace pf
