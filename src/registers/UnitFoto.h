#pragma once
#include <QImage>
#include <QSize>
#include <QString>

class QLabel;

// Product photographs: one JPEG a product in the settings folder's "imagens", named after the
// product code as the code field shows it.

// The photograph file of a code; empty when the code is not a single plain file name (a
// separator, ".", ".." or nothing), so no code can name a file outside the folder.
QString ArquivoFoto(const QString& codigo);

// The stored size of a W x H picture: width 268 and the height divided by the same ratio,
// or, when that height is 199 or more, height 198 and the width divided by its ratio. Each
// ratio is rounded (halves away from zero) and at least 1.
QSize TamanhoFoto(const QSize& original);

// The picture stretched to w x h pixels without smoothing.
QImage RedimensionaImagem(const QImage& origem, int largura, int altura);

// Shows the code's photograph in the box (scaled down to fit, centred); a missing or unreadable
// file leaves the box empty.
void MostraFoto(QLabel* caixa, const QString& codigo);

// Reads the chosen picture, reduces it and replaces the code's photograph atomically; the old
// file stays when anything fails. Returns the stored picture, or a null image with *erro set.
QImage GravaFoto(const QString& arquivoEscolhido, const QString& codigo, QString* erro);
