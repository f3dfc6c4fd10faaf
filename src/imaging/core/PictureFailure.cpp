/*
 * Turns the imaging library's error codes into Portuguese sentences for the user, keeping no
 * state. reason maps each code it knows to a fixed lower-case clause and falls back on the
 * library's own text for any other code. readText, scanText and saveText each wrap that clause in
 * a full sentence ending in a full stop. The two that name a file write its path with the system's
 * separators.
 */
#include "imaging/core/PictureFailure.h"

#include "imaging/dib/ImagingEntryPoints.h"

#include <QDir>

namespace kv::imaging {

QString PictureFailure::reason(std::int16_t code, const QString& libraryText)
{
    switch (code) {
    case abi::kCannotOpen: return QStringLiteral("não é possível abrir o ficheiro");
    case abi::kNoReaderOnThisSystem: return QStringLiteral("este formato de imagem não pode ser lido neste sistema");
    case abi::kCorruptPicture: return QStringLiteral("o ficheiro está danificado ou não é uma imagem do seu tipo");
    case abi::kOutOfMemory: return QStringLiteral("não há memória suficiente para a imagem");
    case abi::kCannotWrite: return QStringLiteral("não é possível escrever o ficheiro");
    case abi::kCancelled: return QStringLiteral("a leitura foi cancelada");
    case abi::kNoScanner: return QStringLiteral("não foi encontrado nenhum scanner");
    case abi::kScanFailed: return QStringLiteral("o scanner comunicou um erro");
    case abi::kPageOutOfRange: return QStringLiteral("o ficheiro não tem essa página");
    case abi::kEmptyImage: return QStringLiteral("a imagem está vazia");
    case abi::kPictureTooLarge: return QStringLiteral("a imagem é demasiado grande para ser mostrada");
    case abi::kTimedOut: return QStringLiteral("a leitura da imagem demorou demasiado e foi abandonada");
    case abi::kNoDrawing: return QStringLiteral("não há nenhum desenho neste ficheiro");
    case abi::kLibraryFault:
        return QStringLiteral("ocorreu um erro na biblioteca de imagens (recomenda-se sair do programa e voltar a "
                              "abri-lo)");
    case abi::kLibraryMissing: return QStringLiteral("não foi possível carregar a biblioteca de imagens");
    default: break;
    }
    // Only codes with no clause of their own reach here. A library text that is empty or only
    // blanks gives the generic "unknown error" clause. Any other text is shown trimmed, inside
    // parentheses.
    const QString text = libraryText.trimmed();
    return text.isEmpty() ? QStringLiteral("erro desconhecido na biblioteca de imagens")
                          : QStringLiteral("erro na biblioteca de imagens (%1)").arg(text);
}

QString PictureFailure::readText(const QString& file, std::int16_t code, const QString& libraryText)
{
    // The path is turned to native separators so the user reads it as the system writes paths.
    return QStringLiteral("A imagem «%1» não pode ser mostrada: %2.")
        .arg(QDir::toNativeSeparators(file), reason(code, libraryText));
}

QString PictureFailure::scanText(std::int16_t code, const QString& libraryText)
{
    return QStringLiteral("Não foi possível digitalizar a imagem: %1.")
        .arg(code == abi::kCancelled ? QStringLiteral("a digitalização foi cancelada") : reason(code, libraryText));
}

QString PictureFailure::saveText(const QString& file, std::int16_t code, const QString& libraryText)
{
    return QStringLiteral("Não foi possível gravar a imagem em «%1»: %2.")
        .arg(QDir::toNativeSeparators(file), reason(code, libraryText));
}

} // namespace kv::imaging
