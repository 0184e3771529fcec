/*
 * Finds, shows and stores product photographs, one JPEG per product code. ArquivoFoto turns a code
 * into a path, and both MostraFoto and GravaFoto depend on it to reject unusable codes. GravaFoto
 * decodes the chosen picture, sizes it with TamanhoFoto, redraws it with RedimensionaImagem and
 * only then replaces the file.
 */
#include "registers/UnitFoto.h"
#include "platform/system/Settings.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <cmath>

namespace {

constexpr int kLarguraCaixa = 268;
constexpr int kAlturaCaixa = 198;

// The "0" mask's rounding: halves away from zero; never below 1.
int razao(double v)
{
    return qMax(1, int(std::round(v)));
}

QString pastaImagens()
{
    return pf::findFileNoCase(pf::settingsDir(), QStringLiteral("imagens"));
}

} // namespace

QString ArquivoFoto(const QString& codigo)
{
    if (codigo.isEmpty() || codigo == QLatin1String(".") || codigo == QLatin1String("..") ||
        codigo.contains(QLatin1Char('/')) || codigo.contains(QLatin1Char('\\')))
        return {};
    // Control characters are refused as well as separators.
    for (const QChar c : codigo)
        if (c.unicode() < 0x20)
            return {};
    const QString pasta = pastaImagens();
    return pf::findFileNoCase(pasta, codigo + QStringLiteral(".jpg"));
}

// 1024 x 600 has ratio 3.82, rounded to 4, and gives 268 x 150. 800 x 600 has ratio 3 and height
// 200, which is too tall, so its height ratio 3.03, rounded to 3, gives 267 x 198.
QSize TamanhoFoto(const QSize& original)
{
    const double w0 = original.width();
    const double h0 = original.height();
    const int r = razao(w0 / kLarguraCaixa);
    int w = kLarguraCaixa;
    int h = int(std::round(h0 / r));
    if (h >= kAlturaCaixa + 1) {
        const int r2 = razao(h0 / kAlturaCaixa);
        w = qMax(1, int(std::round(w0 / r2)));
        h = kAlturaCaixa;
    }
    // A very flat picture can round to height 0, as 5000 x 2 does with ratio 19, so 1 is the
    // floor.
    return {w, qMax(1, h)};
}

QImage RedimensionaImagem(const QImage& origem, int largura, int altura)
{
    QImage destino(largura, altura, QImage::Format_RGB32);
    // The target has no transparency, so transparent parts of the source come out white.
    destino.fill(Qt::white);
    QPainter p(&destino);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(0, 0, largura, altura), origem);
    p.end();
    return destino;
}

void MostraFoto(QLabel* caixa, const QString& codigo)
{
    // Cleared first, so no early return leaves the previous product's picture showing.
    caixa->clear();
    const QString arquivo = ArquivoFoto(codigo);
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return;
    QPixmap foto;
    if (!foto.load(arquivo))
        return;
    // Only larger pictures are scaled; a smaller one keeps its size.
    if (foto.width() > caixa->width() || foto.height() > caixa->height())
        foto = foto.scaled(caixa->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    caixa->setPixmap(foto);
}

QImage GravaFoto(const QString& arquivoEscolhido, const QString& codigo, QString* erro)
{
    const QString destino = ArquivoFoto(codigo);
    if (destino.isEmpty()) {
        *erro = QStringLiteral("O código \"%1\" não serve de nome de arquivo: a foto não foi gravada.").arg(codigo);
        return {};
    }
    QImageReader leitor(arquivoEscolhido);
    // A picture too large to decode whole (Qt's allocation limit) is decoded at its reduced size.
    const QSize cabecalho = leitor.size();
    // The limit is given in megabytes. At 256 it is 268,435,456 bytes, so 10000 x 8000 at 4 bytes
    // a pixel, 320,000,000, counts as too large. The 64-bit arithmetic keeps huge dimensions from
    // overflowing.
    const qint64 limite = qint64(QImageReader::allocationLimit()) * 1024 * 1024;   // 0: no limit
    const bool grande = cabecalho.isValid() && limite > 0
        && qint64(cabecalho.width()) * cabecalho.height() * 4 > limite;
    if (grande)
        leitor.setScaledSize(TamanhoFoto(cabecalho));
    const QImage original = leitor.read();
    if (original.isNull()) {
        *erro = QStringLiteral("Não foi possível ler a imagem %1: o arquivo é grande demais ou não é uma imagem.")
                    .arg(arquivoEscolhido);
        return {};
    }
    // A picture decoded at reduced size must not be reduced again: TamanhoFoto would turn 267 x
    // 198 into 268 x 198.
    const QSize tamanho = grande ? original.size() : TamanhoFoto(original.size());
    const QImage reduzida = RedimensionaImagem(original, tamanho.width(), tamanho.height());
    if (!QFileInfo(QFileInfo(destino).path()).isDir()) {
        *erro = QStringLiteral("Não foi possível gravar %1: a pasta não existe.").arg(destino);
        return {};
    }
    QSaveFile arquivo(destino);
    // The chain stops at the first failure. QSaveFile writes to a temporary file and replaces the
    // old photograph only on commit, so a failed save leaves it as it was.
    if (!arquivo.open(QIODevice::WriteOnly) || !reduzida.save(&arquivo, "JPG") || !arquivo.commit()) {
        *erro = QStringLiteral("Não foi possível gravar %1: %2").arg(destino, arquivo.errorString());
        return {};
    }
    return reduzida;
}
