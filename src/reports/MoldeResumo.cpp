/*
 * Builds and reads the selection window of summaries that ask for a period and one registered
 * code. montaJanela creates the controls and chains their Enter order; preencheCodigos fills the
 * list, keeping each code as item data, and codigoEscolhido gets it back from the item or from
 * typed text. For a run, lePeriodo turns the two date fields into dates or tells the user, and a
 * BotaoOcupado keeps a button disabled as long as it lives.
 */
#include "reports/MoldeResumo.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/system/Formats.h"
#include "reports/MoldeRelatorio.h"
#include "reports/RelatorioComum.h"
#include "stock/UnitBiblioteca.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QLineEdit>

#include <limits>

namespace resumo {

// The caller builds base, which is placed between the list and the progress box and becomes a
// child of janela through the layout. No click is connected here: the caller does that with the
// returned buttons.
JanelaResumo montaJanela(QDialog* janela, const QString& rotuloLista, QWidget* base)
{
    JanelaResumo c;
    auto* lay = new QVBoxLayout(janela);
    auto* grade = new QGridLayout;
    c.inicio = molde::criaCampoData(janela, QStringLiteral("MaskEdit1"));
    c.fim = molde::criaCampoData(janela, QStringLiteral("MaskEdit2"));
    c.lista = molde::criaListaGrupos(janela);
    grade->addWidget(new QLabel(QStringLiteral("Periodo"), janela), 0, 0);
    grade->addWidget(c.inicio, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("a "), janela), 0, 2);
    grade->addWidget(c.fim, 0, 3);
    grade->addWidget(new QLabel(rotuloLista, janela), 1, 0);
    grade->addWidget(c.lista, 1, 1, 1, 4);
    grade->setColumnStretch(4, 1);
    lay->addLayout(grade);
    lay->addWidget(base);
    QGroupBox* caixa = nullptr;
    c.barra = molde::criaProgresso(janela, &caixa);
    lay->addWidget(caixa);
    auto* botoes = new QHBoxLayout;
    c.imprimir = molde::criaBotao(janela, QStringLiteral("BitBtn2"), QStringLiteral("&Imprimir"), true);
    c.retorna = molde::criaBotao(janela, QStringLiteral("BitBtn3"), QStringLiteral("&Retorna"), false);
    c.retorna->setToolTip(QStringLiteral("Retornar ao menu principal"));
    botoes->addStretch();
    botoes->addWidget(c.imprimir);
    botoes->addWidget(c.retorna);
    lay->addLayout(botoes);
    molde::dicaPeriodo(c.inicio);
    molde::dicaPeriodo(c.fim);
    molde::dicaImprimir(c.imprimir);
    ordemEnter(janela, c.inicio, c.fim, c.lista, c.imprimir);
    return c;
}

void preencheCodigos(QComboBox* lista, pf::DataSet& tabela, const QString& mascara, const QString& separador,
                     const QString& colunaNome, int largNome)
{
    lista->clear();
    if (tabela.isActive()) {
        // A negative index means the column is missing; the rows are still listed, with a null
        // code or an empty name.
        const int cCodigo = tabela.indexOf(QStringLiteral("CODIGO"));
        const int cNome = tabela.indexOf(colunaNome);
        QStringList textos;
        QVariantList codigos;
        textos.reserve(tabela.recordCount());
        codigos.reserve(tabela.recordCount());
        for (int r = 0; r < tabela.recordCount(); ++r) {
            const QVector<QVariant> v = tabela.rowValues(r);
            const QVariant codigo = cCodigo >= 0 ? v.value(cCodigo) : QVariant();
            QString nome = cNome >= 0 ? v.value(cNome).toString() : QString();
            if (largNome > 0)
                nome = nome.left(largNome);
            // A null code is formatted as 0 but stored as an empty QVariant, so codigoEscolhido
            // finds no number in the item and reads its text instead.
            const QString codigoTexto = pf::formatMask(mascara, molde::numero(codigo));
            QString texto;
            texto.reserve(codigoTexto.size() + separador.size() + nome.size());
            textos.append(texto.append(codigoTexto).append(separador).append(nome));
            codigos.append(codigo.isNull() ? QVariant() : QVariant(codigo.toLongLong()));
        }
        pf::forms::appendItems(lista, textos, codigos);
    }
    // With the table closed the list stays empty and nothing is selected.
    lista->setCurrentIndex(lista->count() > 0 ? 0 : -1);
}

qint32 codigoEscolhido(const QComboBox* lista)
{
    const int i = lista->currentIndex();
    const QString texto = lista->currentText();
    // An editable combo box can keep its current index while the user types, so the item's code
    // counts only if the text still matches.
    if (i >= 0 && texto == lista->itemText(i)) {
        bool ok = false;
        const qlonglong c = lista->itemData(i).toLongLong(&ok);
        if (ok && c >= std::numeric_limits<qint32>::min() && c <= std::numeric_limits<qint32>::max())
            return qint32(c);
    }
    // Typed: the digits at its start ("12", "00012 - ACME").
    const QString t = pf::trim(texto);
    // "00012 - ACME" gives n = 5 and "00012", hence 12. With no leading digit the whole text goes
    // to strToInt, which raises the conversion error.
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return pf::strToInt(n > 0 ? t.left(n) : t);
}

void ordemEnter(QWidget* janela, QLineEdit* inicio, QLineEdit* fim, QComboBox* lista, QWidget* imprimir)
{
    // The list's key presses reach the list or its line edit, as the focus stands.
    pf::forms::setEnterOrder(janela, {inicio, fim, lista, lista->lineEdit(), imprimir},
                             [=](QWidget* w) -> QWidget* {
                                 if (w == inicio)
                                     return fim;
                                 if (w == fim)
                                     return lista;
                                 // The list, its line edit and the print button itself all end up
                                 // here.
                                 return imprimir;
                             });
}

QString mensagemDataErrada()
{
    return QStringLiteral("      data informada errada...      ");
}

// The outputs are valid only on true: with a good end and a bad start, ate is already overwritten
// while de is not.
bool lePeriodo(const QLineEdit* inicio, const QLineEdit* fim, QDate& de, QDate& ate)
{
    try {
        ate = molde::leData(fim);
        de = molde::leData(inicio);
        return true;
    } catch (const pf::EConvertError&) {
        pf::dialogs::showMessage(mensagemDataErrada());
        return false;
    }
}

pf::report::Item* figuraAlinhada(pf::report::Band& banda, double x, double y, double largura, const QString& mascara,
                                 const pf::report::Font& fonte)
{
    pf::report::Item* f = banda.addFigure(x, y, largura, mascara, fonte, pf::report::Align::Right);
    // false keeps the blanks in front, unlike TMoldeQui::figura: a four-character figure gets
    // eight of them.
    f->setFormatter(molde::formatador(mascara, false));
    return f;
}

// The button must outlive this object. Its earlier state is not remembered, so one already
// disabled comes out enabled.
BotaoOcupado::BotaoOcupado(QWidget* botao) : m_botao(botao)
{
    m_botao->setEnabled(false);
}

BotaoOcupado::~BotaoOcupado()
{
    m_botao->setEnabled(true);
}

} // namespace resumo
