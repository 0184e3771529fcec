#pragma once
// Small pieces shared by the stock reports' selection windows, beside the kit of MoldeRelatorio.
#include "platform/data/DataSet.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Formats.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QVector>
#include <utility>

#include <algorithm>
#include <functional>

class QPushButton;
class QWidget;

// A report's selection window. FormClose (closing its datasets; may run more than once) runs
// when the window closes; the derived window's destructor calls it too.
class TJanelaSelecao : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    virtual void FormClose() = 0;

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    // A run that closes the window after its report: the button is disabled while it runs and
    // enabled again however it ends; an error is shown and the window stays open.
    void rodaEFecha(QWidget* botao, const std::function<void()>& corrida);
};

namespace molde {

// A push button that does not take Enter as the default ("&Imprimir", "&Retorna", ...).
QPushButton* criaBotao(QWidget* parent, const QString& name, const QString& caption, bool imprimir);

// A code and what a report keeps of its product.
template <typename T> struct ItemPorCodigo {
    QString codigo;
    T dados;
};

// What a report keeps of each product, in the order read, found by its code; of a repeated code
// the first row read holds. Products are mostly read in code order and the sums come in it: the
// item after the last one found is tried first, then a binary search while the codes came in
// strictly rising order, else an index made once.
template <typename T> class PorCodigo {
public:
    using Item = ItemPorCodigo<T>;
    void poe(const QString& codigo, T&& dados)
    {
        if (m_ordenado && !m_itens.isEmpty() && !(m_itens.constLast().codigo < codigo))
            m_ordenado = false;
        m_itens.append(Item{codigo, std::move(dados)});
        m_indice.clear();
    }
    // The item of a code, or null.
    const Item* acha(const QString& codigo)
    {
        if (!m_ordenado && m_indice.isEmpty() && !m_itens.isEmpty())
            indexa();
        const qsizetype n = m_itens.size();
        for (qsizetype i = m_ultimo; i < n && i <= m_ultimo + 1; ++i)
            if (m_itens[i].codigo == codigo)
                return &m_itens[m_ultimo = i];
        qsizetype i = -1;
        if (m_ordenado) {
            const auto it = std::lower_bound(m_itens.cbegin(), m_itens.cend(), codigo,
                                             [](const Item& a, const QString& c) { return a.codigo < c; });
            if (it != m_itens.cend() && it->codigo == codigo)
                i = it - m_itens.cbegin();
        } else {
            i = m_indice.value(codigo, -1);
        }
        if (i < 0)
            return nullptr;
        return &m_itens[m_ultimo = i];
    }
    qsizetype size() const { return m_itens.size(); }

private:
    // The index of codes out of order; a repeated code's later items go, so that every item is
    // the one its code finds.
    void indexa()
    {
        m_indice.reserve(m_itens.size());
        qsizetype fica = 0;
        for (qsizetype k = 0; k < m_itens.size(); ++k) {
            if (m_indice.contains(m_itens[k].codigo))
                continue;
            m_indice.insert(m_itens[k].codigo, fica);
            if (fica != k)
                m_itens[fica] = std::move(m_itens[k]);
            ++fica;
        }
        m_itens.resize(fica);
    }

    QVector<Item> m_itens;
    bool m_ordenado = true;
    QHash<QString, qsizetype> m_indice;
    qsizetype m_ultimo = 0;
};

// A column of a fetched row as text; "" for a missing column.
inline QString texto(const QVector<QVariant>& linha, int coluna)
{
    return coluna >= 0 ? linha.value(coluna).toString() : QString();
}

// A column of a row as the reader gives it, as text the way a dataset holds it: trailing blanks
// dropped; "" for a missing or null column.
QString textoLido(const QVector<QVariant>& linha, int coluna);

// Runs a handler; a database or conversion error is shown with its own text. False on an error.
template <typename F> bool protegido(F&& fn)
{
    return pf::dialogs::guarded(std::forward<F>(fn));
}

} // namespace molde

// An item moves as bytes where what it keeps does.
template <typename T>
class QTypeInfo<molde::ItemPorCodigo<T>> : public QTypeInfoMerger<molde::ItemPorCodigo<T>, QString, T> {};
