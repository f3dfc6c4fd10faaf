/*
 * Loads the imaging library and the effects library at run time with dlopen and resolves their
 * entry points by name. Calls into those entry points go through guarded, so an exception becomes
 * an error code and text instead of escaping. One object holds the state these calls share: both
 * handles, the imaging library's path, the last error code and text, the progress caption, the
 * scan-busy flag and the set of controls with live annotations. Readers and info calls follow one
 * order: resolve the entry, refuse when it is missing, check the file, make the guarded call, then
 * turn a failing result into error text through setImagingError. releaseImaging destroys the
 * remaining annotations before unloading the imaging library.
 */
#include "imaging/core/ImagingLibraries.h"

#include "imaging/dib/ImagingSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace kv::imaging {
namespace {

// The text shown for kLibraryFault, the code guarded sets whenever a library call throws.
const QString kLibraryException = QStringLiteral(
    "An exception error occured in the imagelib dll. We recommend to exit the application and to restart it by "
    "clicking its icon!");

// Paths reach the libraries in Qt's file-name encoding. Callers keep the QByteArray alive for the
// whole call.
QByteArray native(const QString& path) { return QFile::encodeName(path); }

} // namespace

ImagingLibraries::Options ImagingLibraries::defaultOptions()
{
    Options options;
    // Without an application object, the program folder and the app name stay empty, and
    // loadLibrary then skips the program folder.
    if (QCoreApplication::instance()) {
        options.programFolder = QCoreApplication::applicationDirPath();
        options.appName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    }
    // These folders are searched after the program folder, in this order.
    options.libraryFolders = {QStringLiteral("/usr/local/lib"), QStringLiteral("/usr/lib/x86_64-linux-gnu"),
                              QStringLiteral("/usr/lib")};
    return options;
}

ImagingLibraries& ImagingLibraries::shared()
{
    // Built on the first call and destroyed at program exit, when its destructor releases both
    // libraries.
    static ImagingLibraries libraries;
    return libraries;
}

ImagingLibraries::ImagingLibraries(Options options) : m_options(std::move(options))
{
    // The settings folder is created before the ini write that needs it. The app name is stored in
    // lower case.
    QDir().mkpath(imagingSettingsFolder());
    writeIniValue(twainSettingsFile(), QStringLiteral("Imaging Twain"), QStringLiteral("App Name"),
                  m_options.appName.toLower());
}

ImagingLibraries::~ImagingLibraries()
{
    // Annotations are destroyed and the imaging library closed before the effects library is
    // closed.
    releaseImaging();
    if (m_effects)
        dlclose(m_effects);
    m_effects = nullptr;
    m_lastErrorText.clear();
    m_progressCaption.clear();
}

QString ImagingLibraries::libraryFileName(const QString& logicalName)
{
    // The suffix is matched without regard to case, so "Foo.Dll" and "Foo" both give "libFoo.so".
    QString base = logicalName;
    if (base.endsWith(QStringLiteral(".DLL"), Qt::CaseInsensitive))
        base.chop(4);
    return QStringLiteral("lib") + base + QStringLiteral(".so");
}

QString ImagingLibraries::loadErrorText(const QString& logicalName)
{
    return QStringLiteral("Can't load ") + logicalName
           + QStringLiteral(". Make sure its located in the application's searchpath.");
}

QString ImagingLibraries::procAddressErrorText(const QString& entry)
{
    return QStringLiteral("Error. Could not get a procaddress for ") + entry + QStringLiteral(". This could be")
           + QStringLiteral("related to a dll name or version missmatch of ") + QLatin1String(kImagingName);
}

QString ImagingLibraries::tiffCompressionName(std::int16_t code)
{
    // Any code not listed here gives "UNKNOWN".
    switch (code) {
    case 1: return QStringLiteral("NONE");
    case 2: return QStringLiteral("CCITT3");
    case 3: return QStringLiteral("FAXCCITT3");
    case 4: return QStringLiteral("FAXCCITT4");
    case 5: return QStringLiteral("LZW");
    case -32763: return QStringLiteral("PACKBITS");
    default: return QStringLiteral("UNKNOWN");
    }
}

void ImagingLibraries::showMessage(const QString& text) const
{
    // Messages are dropped when the options carry no showMessage callback.
    if (m_options.showMessage)
        m_options.showMessage(text);
}

// Beside the program, then the system's own search, then each folder of the
// list by file name, then the name found there without its extension.
void* ImagingLibraries::loadLibrary(const QString& logicalName, QString* foundPath)
{
    const QString fileName = libraryFileName(logicalName);
    auto open = [&](const QString& path) -> void* {
        // Kept mapped after release: the scanner backends a library started
        // live as long as the program.
        void* handle = dlopen(native(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle && foundPath)
            *foundPath = path;
        return handle;
    };
    void* handle = nullptr;
    // A full path opens only that file, while the bare file name lets dlopen apply its own search
    // paths.
    if (!m_options.programFolder.isEmpty())
        handle = open(QDir(m_options.programFolder).filePath(fileName));
    if (!handle)
        handle = open(fileName);
    QStringList folders;
    if (!m_options.programFolder.isEmpty())
        folders << m_options.programFolder;
    folders << m_options.libraryFolders;
    QString found;
    // Each folder is tried only when the file exists there, and the loop stops at the first
    // handle.
    for (const QString& folder : folders) {
        if (handle)
            break;
        const QString candidate = QDir(folder).filePath(fileName);
        if (QFileInfo::exists(candidate)) {
            found = candidate;
            handle = open(candidate);
        }
    }
    // As a last resort, the name without its extension is tried in the same folders; "libFoo.so"
    // becomes "libFoo".
    if (!handle) {
        const QString bare = QFileInfo(fileName).completeBaseName();
        for (const QString& folder : folders) {
            const QString candidate = QDir(folder).filePath(bare);
            if (QFileInfo::exists(candidate) && (handle = open(candidate)))
                break;
        }
    }
    return handle;
}

void* ImagingLibraries::getImagingProc(const char* entry)
{
    // The library is loaded once, on first use. If it is not found, the code is set to
    // kLibraryMissing and this throws instead of returning null.
    if (!m_imaging) {
        m_imaging = loadLibrary(QLatin1String(kImagingName), &m_imagingPath);
        if (!m_imaging) {
            setImagingError(abi::kLibraryMissing);
            throw ErrorInvalid(m_lastErrorText, abi::kLibraryMissing);
        }
        // The found file's name must contain "CRDE". Otherwise the user is told, the library is
        // unloaded and null is returned, so the next call loads it again.
        if (!QFileInfo(m_imagingPath).fileName().contains(QStringLiteral("CRDE"))) {
            showMessage(QStringLiteral("Wrong dll Name in DLL96V1"));
            releaseImaging();
            return nullptr;
        }
    }
    // dlsym gives null for an unknown entry, and callers treat that as a missing reader.
    return dlsym(m_imaging, entry);
}

void* ImagingLibraries::getEffectsProc(const char* entry)
{
    if (!m_effects) {
        // A missing effects library only shows the load message and returns null: nothing is
        // thrown and no error code is set.
        m_effects = loadLibrary(QLatin1String(kEffectsName), nullptr);
        if (!m_effects) {
            showMessage(loadErrorText(QLatin1String(kEffectsName)));
            return nullptr;
        }
    }
    return dlsym(m_effects, entry);
}

void ImagingLibraries::releaseImaging()
{
    if (m_imaging) {
        // Each control still recorded is destroyed through the library before it is unloaded.
        // Every call is guarded, so one throwing destroy does not stop the rest.
        auto* destroy = reinterpret_cast<abi::ControlFn*>(dlsym(m_imaging, "DestroyAnnotation"));
        for (void* control : m_annotated)
            if (destroy)
                guarded([&] { destroy(control); });
        dlclose(m_imaging);
    }
    m_annotated.clear();
    m_imaging = nullptr;
    m_imagingPath.clear();
}

void ImagingLibraries::setImagingError(std::int16_t code)
{
    m_lastErrorCode = code;
    // Three codes have fixed texts. Any other code is looked up in the imaging library, and its
    // text stays empty when the library is not loaded or lacks crde_load_string.
    switch (code) {
    case abi::kUnknownError: m_lastErrorText = QStringLiteral("Unknown error in imaging Dll"); return;
    case abi::kLibraryFault: m_lastErrorText = kLibraryException; return;
    case abi::kLibraryMissing: m_lastErrorText = loadErrorText(QLatin1String(kImagingName)); return;
    default: break;
    }
    m_lastErrorText.clear();
    if (!m_imaging)
        return;
    auto* load = reinterpret_cast<abi::LoadStringFn*>(dlsym(m_imaging, "crde_load_string"));
    if (!load)
        return;
    // The buffer starts zeroed, and a lookup that throws leaves it empty.
    char buffer[256] = {};
    try {
        load(std::uint16_t(code), buffer, 256);
    } catch (...) {
        buffer[0] = '\0';
    }
    m_lastErrorText = QString::fromUtf8(buffer);
}

bool ImagingLibraries::checkImageFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw cannotOpen(path, file.errorString());
    // A file that cannot be opened throws. A readable file under 30 bytes returns false, which the
    // readers report as a corrupt picture.
    return file.size() >= 30;
}

ErrorInvalid ImagingLibraries::cannotOpen(const QString& path, const QString& reason)
{
    return ErrorInvalid(
        QStringLiteral("Não é possível abrir o ficheiro \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason),
        abi::kCannotOpen);
}

// Turns any exception into kLibraryFault. Only Teller::Binding also shows the text to the user.
// False tells the caller not to trust any out-values.
template <class Call>
bool ImagingLibraries::guarded(Call&& call, Teller teller)
{
    try {
        call();
        return true;
    } catch (...) {
        setImagingError(abi::kLibraryFault);
        if (teller == Teller::Binding)
            showMessage(m_lastErrorText);
        return false;
    }
}

// Records the code and returns false, so a refusal fits in one return statement.
bool ImagingLibraries::refuse(std::int16_t code)
{
    setImagingError(code);
    return false;
}

// Unlike imagingEntry, a missing annotation entry throws with the entry's name in the text.
template <class Fn>
Fn* ImagingLibraries::annotationEntry(const char* name)
{
    auto* fn = imagingEntry<Fn>(name);
    if (!fn)
        throw ErrorInvalid(procAddressErrorText(QLatin1String(name)));
    return fn;
}

bool ImagingLibraries::fileInfo(const QString& path, FileInformation& info)
{
    // A missing entry, a short file or a result of zero or below each leave info untouched. Only a
    // positive result fills it.
    auto* fn = imagingEntry<abi::FileInfoFn>("fileinfo");
    if (!fn)
        return refuse(abi::kNoReaderOnThisSystem);
    if (!checkImageFile(path)) {
        // Too short to be a picture: the error says so instead of repeating
        // whatever failed last.
        setImagingError(abi::kCorruptPicture);
        return false;
    }
    // Zeroed buffers make an entry that writes nothing yield empty strings.
    char format[abi::kInfoTextSize] = {};
    char compression[abi::kInfoTextSize] = {};
    std::int32_t w = 0, h = 0, bits = 0, f1 = 0, f2 = 0;
    std::int16_t result = 0;
    const QByteArray file = native(path);
    if (!guarded([&] { result = fn(file.constData(), format, &w, &h, &bits, &f1, &f2, compression, 0); },
                 Teller::Caller))
        return false;
    // Zero counts as failure here, while tiffInfo fails only on negative results.
    if (result <= 0) {
        setImagingError(result);
        return false;
    }
    info.format = QString::fromLatin1(format);
    info.compression = QString::fromLatin1(compression);
    info.width = w;
    info.height = h;
    info.bits = bits;
    info.further1 = f1;
    info.further2 = f2;
    return true;
}

bool ImagingLibraries::tiffInfo(const QString& path, int page, FileInformation& info)
{
    auto* fn = imagingEntry<abi::GetInfoFn>("getinfo");
    if (!fn)
        return refuse(abi::kNoReaderOnThisSystem);
    if (!checkImageFile(path)) {
        setImagingError(abi::kCorruptPicture);
        return false;
    }
    std::int32_t w = 0, h = 0, further = 0, pages = 0, bits = 0;
    std::int16_t compression = 0;
    std::int16_t result = -1;
    const QByteArray file = native(path);
    if (!guarded(
            [&] { result = fn(file.constData(), std::int16_t(page), &w, &h, &compression, &further, &pages, &bits); },
            Teller::Caller))
        return false;
    // Only a negative result fails. Format and the further fields of info are not written here.
    if (result < 0) {
        setImagingError(result);
        return false;
    }
    info.width = w;
    info.height = h;
    info.bits = bits;
    info.pageCount = pages;
    info.compression = tiffCompressionName(compression);
    return true;
}

void ImagingLibraries::dxfInfo(const QString& path, FileInformation& info)
{
    auto* fn = imagingEntry<abi::GetDxfInfoFn>("getdxfinfo");
    // Returns with no error code when the entry is missing or the file is short; checkImageFile
    // can still throw for a file that will not open.
    if (!fn || !checkImageFile(path))
        return;
    std::int32_t w = 0, h = 0, bits = 0;
    const QByteArray file = native(path);
    // A failure is told by the read that follows.
    if (guarded([&] { fn(file.constData(), &w, &h, &bits); }, Teller::Caller)) {
        info.width = w;
        info.height = h;
        info.bits = bits;
    }
}

bool ImagingLibraries::readPicture(ReaderKind kind, const QString& path, int bits, bool dither, int page,
                                   DibHandle& out, void* control, abi::ProgressProc progress)
{
    out = nullptr;
    // The entry name comes from the format table, and the switch below casts the entry to the
    // signature that kind's reader has.
    const char* entry = pictureFormatOf(kind).entry;
    // This calls getImagingProc directly, so a library that cannot be found throws here.
    void* proc = getImagingProc(entry);
    if (!proc)
        return refuse(abi::kNoReaderOnThisSystem);
    if (!checkImageFile(path)) {
        // Too short to be a picture: the error says so instead of repeating
        // whatever failed last.
        setImagingError(abi::kCorruptPicture);
        return false;
    }
    m_progressCaption = QStringLiteral("Reading ") + path;
    const QByteArray file = native(path);
    const auto b = std::int16_t(bits);
    const auto d = std::int16_t(dither ? 1 : 0);
    std::int16_t result = 0;
    const bool called = guarded(
        [&] {
            switch (kind) {
            case ReaderKind::Bmp:
            case ReaderKind::Png:
            case ReaderKind::Pcx:
            case ReaderKind::Wmf:
                result =
                    reinterpret_cast<abi::ReaderFn*>(proc)(file.constData(), b, d, &out, nullptr, control, progress, 0);
                break;
            case ReaderKind::Jpeg:
                // The JPEG reader takes an extra argument, fixed at 1, before dither.
                result = reinterpret_cast<abi::JpegReaderFn*>(proc)(file.constData(), b, 1, d, &out, nullptr, control,
                                                                    progress, 0);
                break;
            case ReaderKind::Gif: {
                std::int32_t further = 0;
                // The GIF reader's further out-value is discarded.
                result = reinterpret_cast<abi::GifReaderFn*>(proc)(file.constData(), b, d, &out, nullptr, control,
                                                                   progress, 0, &further);
                break;
            }
            case ReaderKind::Tif:
            case ReaderKind::Pcd:
                // Only TIFF and PCD take the page, narrowed to 16 bits.
                result = reinterpret_cast<abi::PagedReaderFn*>(proc)(file.constData(), b, d, std::int16_t(page), &out,
                                                                     control, progress, 0);
                break;
            case ReaderKind::Tga:
            case ReaderKind::Eps:
                result =
                    reinterpret_cast<abi::PlainReaderFn*>(proc)(file.constData(), b, d, &out, control, progress, 0);
                break;
            case ReaderKind::Dxf: {
                void* palette = nullptr;
                // The DXF palette out-value is discarded.
                result = reinterpret_cast<abi::DxfReaderFn*>(proc)(file.constData(), b, d, &out, &palette, control,
                                                                   progress, 0);
                break;
            }
            }
        },
        Teller::Caller);
    // After a throw, any partly returned bitmap is freed. The error text is already set by
    // guarded.
    if (!called) {
        dibFree(out);
        out = nullptr;
        return false;
    }
    // Success needs both a positive result and a bitmap. A positive result with no bitmap is
    // recorded as kUnknownError.
    if (result > 0 && out)
        return true;
    dibFree(out);
    out = nullptr;
    setImagingError(result > 0 ? std::int16_t(abi::kUnknownError) : result);
    // A failed JPEG read also unloads the imaging library, so the next call loads it afresh.
    if (kind == ReaderKind::Jpeg)
        releaseImaging();
    return false;
}

bool ImagingLibraries::readThumbnail(const QString& path, QSize size, DibHandle& out)
{
    out = nullptr;
    auto* fn = imagingEntry<abi::ThumbnailReaderFn>("rdthumbfiledib");
    if (!fn)
        return refuse(abi::kNoReaderOnThisSystem);
    if (!checkImageFile(path))
        return refuse(abi::kCorruptPicture);
    const QByteArray file = native(path);
    std::int16_t result = 0;
    const bool called =
        guarded([&] { result = fn(file.constData(), size.width(), size.height(), &out, 0); }, Teller::Caller);
    if (called && result > 0 && out)
        return true;
    dibFree(out);
    out = nullptr;
    // After a throw this returns false without refuse, keeping the kLibraryFault that guarded set.
    return called ? refuse(result > 0 ? std::int16_t(abi::kUnknownError) : result) : false;
}

bool ImagingLibraries::writeBmp(const QString& path, int bits, DibHandle dib, void* control, abi::ProgressProc progress)
{
    auto* fn = imagingEntry<abi::WriteBmpFn>("wrbmpfiledib");
    if (!fn)
        return refuse(abi::kCannotWrite);
    m_progressCaption = QStringLiteral("Writing ") + path;
    std::int16_t result = 0;
    const QByteArray file = native(path);
    if (!guarded([&] { result = fn(file.constData(), std::int16_t(bits), dib, control, progress, 0); }, Teller::Caller))
        return false;
    // Only a positive result counts as written, and anything else becomes the error text.
    if (result > 0)
        return true;
    setImagingError(result);
    return false;
}

bool ImagingLibraries::acquire(void* parentWindow, int bits, bool dither, DibHandle& out, void* control,
                               abi::ProgressProc progress)
{
    out = nullptr;
    if (m_twainBusy) // a second scan is refused as a failed one
        return refuse(abi::kScanFailed);
    auto* fn = imagingEntry<abi::AcquireFn>("aquiredibimage");
    if (!fn)
        return refuse(abi::kScanFailed);
    m_progressCaption = QStringLiteral("Aquiring Image ");
    std::int16_t result = 0;
    // The busy flag brackets only the call. It is cleared even when the call throws, because
    // guarded catches the exception.
    m_twainBusy = true;
    const bool called = guarded(
        [&] {
            result = fn(parentWindow, std::int16_t(bits), std::int16_t(dither ? 1 : 0), 0, &out, nullptr, control,
                        progress, 0);
        },
        Teller::Caller);
    m_twainBusy = false;
    if (!called) {
        dibFree(out);
        out = nullptr;
        return false;
    }
    // Unlike the readers, a scan counts as successful with a zero result, as long as a bitmap came
    // back.
    if (result >= 0 && out)
        return true;
    dibFree(out);
    out = nullptr;
    setImagingError(result >= 0 ? std::int16_t(abi::kUnknownError) : result);
    return false;
}

bool ImagingLibraries::selectSource(void* parentWindow)
{
    // While a scan is busy, source selection fails without setting an error code.
    if (m_twainBusy)
        return false;
    auto* fn = imagingEntry<abi::SelectSourceFn>("selectsource");
    if (!fn)
        return false;
    std::int16_t result = -1;
    m_twainBusy = true;
    const bool called = guarded([&] { result = fn(parentWindow, 0); });
    m_twainBusy = false;
    if (!called)
        return false;
    if (result >= 0)
        return true;
    setImagingError(result);
    return false;
}

void ImagingLibraries::setBackdrop(const QColor& colour)
{
    // Only the low 24 bits of the colour are passed, so alpha is dropped.
    if (auto* fn = imagingEntry<abi::BackdropFn>("setbackdrop"))
        guarded([&] { fn(colour.rgb() & 0xFFFFFFu); }, Teller::Caller);
}

DibHandle ImagingLibraries::convertDepth(const char* entry, DibHandle dib)
{
    auto* fn = imagingEntry<abi::DepthFn>(entry);
    if (!fn)
        return nullptr;
    DibHandle result = nullptr;
    // A missing entry and a throwing call both give nullptr, and the caller keeps its input
    // bitmap.
    if (!guarded([&] { result = fn(dib); }, Teller::Caller))
        return nullptr;
    return result;
}

DibHandle ImagingLibraries::dibToDdb(unsigned char* lockedDib)
{
    auto* fn = imagingEntry<abi::DibToDdbFn>("DibtoDdb");
    if (!fn)
        return nullptr;
    DibHandle bitmap = nullptr;
    void* palette = nullptr;
    // The palette out-value is discarded, and only the bitmap is returned.
    if (!guarded([&] { fn(lockedDib, &bitmap, &palette); }, Teller::Caller))
        return nullptr;
    return bitmap;
}

DibHandle ImagingLibraries::reduceDib(DibHandle dib, int bits, bool dither, void* control, abi::ProgressProc progress)
{
    auto* fn = reinterpret_cast<abi::ReduceDibFn*>(getEffectsProc("ReduceDib"));
    if (!fn)
        return nullptr;
    m_progressCaption = QStringLiteral("Reducing colors ");
    DibHandle result = nullptr;
    // The three zeros after dither are passed as they stand.
    if (!guarded(
            [&] { result = fn(dib, std::int16_t(bits), std::int16_t(dither ? 1 : 0), 0, 0, 0, control, progress); }))
        return nullptr;
    return result;
}

bool ImagingLibraries::runTransition(const char* entry, abi::FxCanvas& canvas, int thickness, int delay)
{
    void* proc = getEffectsProc(entry);
    if (!proc)
        return false;
    m_progressCaption = QStringLiteral("Transition Image ");
    std::int16_t result = 0;
    // FXSkipRectangles takes no thickness, and every other entry is called with it. A non-zero
    // result counts as success.
    const bool rectangles = qstrcmp(entry, "FXSkipRectangles") == 0;
    if (!guarded([&] {
            result = rectangles ? reinterpret_cast<abi::FxRectanglesFn*>(proc)(&canvas, nullptr, delay)
                                : reinterpret_cast<abi::FxBandsFn*>(proc)(&canvas, nullptr, thickness, delay);
        }))
        return false;
    return result != 0;
}

void ImagingLibraries::initAnnotation(void* control, void* window, abi::AnnoDoneProc done, abi::AnnoDrawProc draw,
                                      abi::AnnoDrawProc hardDraw, abi::AnnoBeforeDrawProc before,
                                      abi::AnnoAfterDrawProc after)
{
    // annotationEntry throws when InitAnnotation is missing, so nothing is recorded. The control
    // is passed twice, and the settings file's path goes last.
    auto* fn = annotationEntry<abi::InitAnnotationFn>("InitAnnotation");
    const QByteArray ini = native(annotationSettingsFile());
    guarded([&] { fn(control, window, control, done, draw, hardDraw, before, after, ini.constData()); });
    // The control is recorded even when the call threw, so releaseImaging will still try to
    // destroy it.
    m_annotated.insert(control);
}

void ImagingLibraries::endAnnotation(void* control, bool save, int page, const QString& path)
{
    // The erase happens first, so a second call for the same control does nothing. A control is
    // also skipped when the library is already unloaded.
    if (m_annotated.erase(control) == 0 || !m_imaging)
        return;
    if (save)
        annotationFile("SaveAnnotation", control, page, path);
    annotationCall("DestroyAnnotation", control);
}

void ImagingLibraries::annotationCall(const char* entry, void* control)
{
    auto* fn = annotationEntry<abi::ControlFn>(entry);
    guarded([&] { fn(control); });
}

void ImagingLibraries::drawAnnotation(void* control, double zoom, int originX, int originY, int offsetX, int offsetY,
                                      int scrollbarWidth)
{
    auto* fn = annotationEntry<abi::DrawAnnotationFn>("DrawAnnotation");
    guarded([&] { fn(control, zoom, originX, originY, offsetX, offsetY, scrollbarWidth, 0); });
}

void ImagingLibraries::menuMsg(void* control, int command)
{
    auto* fn = annotationEntry<abi::MenuMsgFn>("MenuMsg");
    guarded([&] { fn(control, command); });
}

int ImagingLibraries::annotationFile(const char* entry, void* control, int page, const QString& path)
{
    auto* fn = annotationEntry<abi::AnnotationFileFn>(entry);
    const QByteArray file = native(path);
    std::int32_t result = 0;
    guarded([&] { result = fn(control, std::int16_t(page), file.constData()); });
    return result;
}

void ImagingLibraries::mouseMon(void* control, unsigned message, int x, int y)
{
    auto* fn = annotationEntry<abi::MouseMonFn>("MouseMon");
    // Packs y into the high 16 bits and x into the low 16 bits, each cut to 16 bits. x 10 and y 20
    // give 0x0014000A, and negative values keep their 16-bit two's-complement form.
    const auto point = std::int32_t((std::uint32_t(std::uint16_t(y)) << 16) | std::uint16_t(x));
    guarded([&] { fn(control, message, 0, point); });
}

} // namespace kv::imaging
