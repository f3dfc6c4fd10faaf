/*
 * Lists the SANE scanners, scans one page from the device saved in the Twain settings file, and
 * lets the user choose that device in a dialog. scanPage starts SANE through SaneSession and opens
 * the saved device, or the first listed one when the saved one is not listed, as a SaneDevice. It
 * then sets the scan mode, the bit depth and every entry of the "Scanner Options" section, and
 * reads a single frame in chunks while reporting progress; frameImage then turns the bytes into a
 * QImage. chooseScanner builds its list from scannerDevices and writes the chosen name back as the
 * "Source" value that chosenDevice reads.
 */
#include "imaging/libs/crde/SaneScanner.h"

#include "imaging/dib/ImagingSettings.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>
#include <poll.h>
#include <vector>

namespace kv::imaging::crde {
namespace {

// SANE is started once and kept for the rest of the run: its backends stay
// loaded, and a device is opened and closed around each scan.
class SaneSession {
public:
    // The function-local static calls sane_init only on the first construction, and every later
    // session reuses that result; the class has no destructor, so SANE stays initialised between
    // scans.
    SaneSession()
    {
        static const bool started = sane_init(nullptr, nullptr) == SANE_STATUS_GOOD;
        m_ok = started;
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// Owns one open device handle and closes it only when the open succeeded; copying is deleted so
// that the handle is closed exactly once.
class SaneDevice {
public:
    explicit SaneDevice(const QByteArray& name) { m_ok = sane_open(name.constData(), &m_handle) == SANE_STATUS_GOOD; }
    ~SaneDevice()
    {
        if (m_ok)
            sane_close(m_handle);
    }
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;
    bool ok() const { return m_ok; }
    SANE_Handle handle() const { return m_handle; }

    // Option 0 in SANE holds the option count, so the search starts at 1 and runs until the
    // backend returns no descriptor; the result is -1 when no option has that name.
    int optionIndex(const char* name) const
    {
        for (int i = 1;; ++i) {
            const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i);
            if (!d)
                return -1;
            if (d->name && std::strcmp(d->name, name) == 0)
                return i;
        }
    }

    // True only when the option is constrained to a string list that contains the value; an option
    // with a range or with no constraint counts as not offering it.
    bool offers(const char* option, const char* value) const
    {
        const int i = optionIndex(option);
        if (i < 0)
            return false;
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i);
        if (d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
            return false;
        for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s)
            if (std::strcmp(*s, value) == 0)
                return true;
        return false;
    }

    // Sets an option from its text; options the device lacks are left alone.
    void set(const char* option, const QString& text) const
    {
        const int i = optionIndex(option);
        if (i < 0)
            return;
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i);
        // Inactive or read-only options are skipped silently, and the status of
        // sane_control_option is not checked, so set gives no sign of failure.
        if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap))
            return;
        switch (d->type) {
        case SANE_TYPE_BOOL: {
            // Only "yes" and "1" switch a boolean on; any other text, including "true", switches
            // it off.
            SANE_Bool v = (text == QLatin1String("yes") || text == QLatin1String("1")) ? SANE_TRUE : SANE_FALSE;
            sane_control_option(m_handle, i, SANE_ACTION_SET_VALUE, &v, nullptr);
            break;
        }
        case SANE_TYPE_INT: {
            // toInt gives 0 for text that is not a number, so such text sets the option to 0.
            SANE_Int v = text.toInt();
            sane_control_option(m_handle, i, SANE_ACTION_SET_VALUE, &v, nullptr);
            break;
        }
        case SANE_TYPE_FIXED: {
            // SANE_FIX turns the number into SANE's fixed-point form, so text such as "300.5" can
            // set a fractional value.
            SANE_Fixed v = SANE_FIX(text.toDouble());
            sane_control_option(m_handle, i, SANE_ACTION_SET_VALUE, &v, nullptr);
            break;
        }
        case SANE_TYPE_STRING: {
            // The buffer takes the size the descriptor gives (at least one byte) and is
            // zero-filled; strncpy copies at most size minus one bytes, so longer text is cut and
            // the terminator stays.
            std::vector<char> v(std::size_t(qMax<SANE_Int>(d->size, 1)), '\0');
            const QByteArray bytes = text.toUtf8();
            std::strncpy(v.data(), bytes.constData(), v.size() - 1);
            sane_control_option(m_handle, i, SANE_ACTION_SET_VALUE, v.data(), nullptr);
            break;
        }
        default: break;
        }
    }

private:
    SANE_Handle m_handle = nullptr;
    bool m_ok = false;
};

// The device name saved by chooseScanner; empty when none has been saved.
QByteArray chosenDevice()
{
    return iniValue(twainSettingsFile(), QStringLiteral("Imaging Twain"), QStringLiteral("Source")).toUtf8();
}

// Turns the bytes of one frame into a picture.
QImage frameImage(const SANE_Parameters& p, const QByteArray& data, int lines)
{
    const int w = p.pixels_per_line;
    // RGB frames become RGB32 and grey frames Grayscale8; a 1-bit grey frame is replaced with a
    // two-colour Mono image.
    QImage image(w, lines, p.format == SANE_FRAME_RGB ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
    if (p.depth == 1 && p.format == SANE_FRAME_GRAY) {
        image = QImage(w, lines, QImage::Format_Mono);
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // SANE line art: 1 is black
    }
    // A null image means allocation failed; scanPage reports that as out of memory.
    if (image.isNull())
        return image;
    // Bytes per sample. For a 16-bit RGB frame, the red sample of pixel 2 is read at (3·2)·2 + 1 =
    // 13.
    const int step = p.depth == 16 ? 2 : 1;
    for (int y = 0; y < lines; ++y) {
        // Each row starts bytes_per_line bytes after the previous one, which may leave padding
        // after its pixels.
        const auto* src = reinterpret_cast<const unsigned char*>(data.constData()) + qsizetype(y) * p.bytes_per_line;
        uchar* dst = image.scanLine(y);
        if (p.depth == 1 && p.format == SANE_FRAME_GRAY) {
            // Packed bits are copied unchanged, (w + 7) / 8 bytes per row (w = 10 gives 2); SANE's
            // first pixel is the most significant bit, as Mono expects.
            std::memcpy(dst, src, (w + 7) / 8);
        } else if (p.format == SANE_FRAME_RGB) {
            auto* line = reinterpret_cast<QRgb*>(dst);
            // 16-bit samples are in the host's byte order; the high byte is enough.
            const int hi = step == 2 ? 1 : 0;
            for (int x = 0; x < w; ++x)
                line[x] = qRgb(src[(3 * x) * step + hi], src[(3 * x + 1) * step + hi], src[(3 * x + 2) * step + hi]);
        } else {
            const int hi = step == 2 ? 1 : 0;
            for (int x = 0; x < w; ++x)
                dst[x] = src[x * step + hi];
        }
    }
    return image;
}

// Cancellation is reported as kCancelled, and any other failing status as kScanFailed.
std::int16_t statusCode(SANE_Status status)
{
    return status == SANE_STATUS_CANCELLED ? abi::kCancelled : abi::kScanFailed;
}

} // namespace

// Each entry is "name<TAB>vendor model"; chooseScanner splits it at the tab. SANE_TRUE lists local
// devices only, and the list is empty when SANE cannot start or listing fails.
QStringList scannerDevices()
{
    QStringList names;
    SaneSession session;
    if (!session.ok())
        return names;
    const SANE_Device** devices = nullptr;
    if (sane_get_devices(&devices, SANE_TRUE) != SANE_STATUS_GOOD || !devices)
        return names;
    for (int i = 0; devices[i]; ++i)
        names << QString::fromUtf8(devices[i]->name) + QLatin1Char('\t') + QString::fromUtf8(devices[i]->vendor)
                     + QLatin1Char(' ') + QString::fromUtf8(devices[i]->model);
    return names;
}

std::int16_t scanPage(const QString& mode, QImage& out, void* control, abi::ProgressProc progress)
{
    SaneSession session;
    if (!session.ok())
        return abi::kNoScanner;
    QByteArray name = chosenDevice();
    const SANE_Device** devices = nullptr;
    if (sane_get_devices(&devices, SANE_TRUE) != SANE_STATUS_GOOD || !devices || !devices[0])
        return abi::kNoScanner;
    // The saved name is used only when it is among the devices listed now; otherwise the first
    // listed device is scanned.
    bool known = false;
    for (int i = 0; devices[i]; ++i)
        known = known || name == devices[i]->name;
    if (!known)
        name = devices[0]->name;
    SaneDevice device(name);
    if (!device.ok())
        return abi::kNoScanner;

    // A device without a "Lineart" mode is set to grey at 1 bit, which frameImage turns into black
    // and white. Any other mode is passed on as it is, and every mode except Lineart is set to 8
    // bits.
    if (mode == QLatin1String("Lineart") && !device.offers(SANE_NAME_SCAN_MODE, "Lineart")) {
        device.set(SANE_NAME_SCAN_MODE, QStringLiteral("Gray"));
        device.set(SANE_NAME_BIT_DEPTH, QStringLiteral("1"));
    } else {
        device.set(SANE_NAME_SCAN_MODE, mode);
        if (mode != QLatin1String("Lineart"))
            device.set(SANE_NAME_BIT_DEPTH, QStringLiteral("8"));
    }
    // The options from the settings file are set last, so they override the mode and depth chosen
    // above; their keys are used as SANE option names.
    for (const auto& [key, value] : iniSection(twainSettingsFile(), QStringLiteral("Scanner Options")))
        device.set(key.toUtf8().constData(), value);

    SANE_Status status = sane_start(device.handle());
    if (status != SANE_STATUS_GOOD)
        return statusCode(status);
    SANE_Parameters params;
    // Only a single-pass frame is accepted: it must be the last frame and be grey or RGB, so
    // scanners that send red, green and blue as separate frames are refused.
    if (sane_get_parameters(device.handle(), &params) != SANE_STATUS_GOOD || !params.last_frame
        || (params.format != SANE_FRAME_GRAY && params.format != SANE_FRAME_RGB) || params.bytes_per_line <= 0) {
        sane_cancel(device.handle());
        return abi::kScanFailed;
    }
    // A backend that does not know the line count reports -1; the buffer then starts at 1 MiB and
    // progress stays at 0.
    const qsizetype expected = params.lines > 0 ? qsizetype(params.lines) * params.bytes_per_line : 0;
    QByteArray data;
    data.reserve(expected > 0 ? expected : 1 << 20);
    std::vector<SANE_Byte> buffer(64 * 1024);
    // Where the device offers it, wait for its data on its descriptor, a
    // quarter of a second at a time, so that a scanner that stalls still
    // lets the user stop the scan from the progress.
    SANE_Int waitFd = -1;
    // Non-blocking mode lets sane_read return with no data instead of waiting. When it or the
    // select descriptor is unavailable, blocking mode is set back and reads simply wait.
    const bool waits = sane_set_io_mode(device.handle(), SANE_TRUE) == SANE_STATUS_GOOD
                       && sane_get_select_fd(device.handle(), &waitFd) == SANE_STATUS_GOOD && waitFd >= 0;
    if (!waits)
        sane_set_io_mode(device.handle(), SANE_FALSE);
    int lastPercent = -1;
    for (;;) {
        if (waits) {
            pollfd ready{waitFd, POLLIN, 0};
            // On a timeout, progress is called again with the last percentage so the user can
            // still cancel; a poll error falls through to a read.
            if (::poll(&ready, 1, 250) == 0) {
                if (progress && progress(std::int16_t(qMax(lastPercent, 0)), control) == 0) {
                    sane_cancel(device.handle());
                    return abi::kCancelled;
                }
                continue;
            }
        }
        SANE_Int length = 0;
        status = sane_read(device.handle(), buffer.data(), SANE_Int(buffer.size()), &length);
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD) {
            sane_cancel(device.handle());
            return statusCode(status);
        }
        // In non-blocking mode a read can succeed with no bytes.
        if (length == 0)
            continue;
        data.append(reinterpret_cast<const char*>(buffer.data()), length);
        // For example, 250,000 of an expected 1,000,000 bytes gives 25. The callback is called
        // only when the percentage changes, and a return of 0 cancels the scan.
        const int percent = expected > 0 ? int(qMin<qsizetype>(100, data.size() * 100 / expected)) : 0;
        if (progress && percent != lastPercent) {
            lastPercent = percent;
            if (progress(std::int16_t(percent), control) == 0) {
                sane_cancel(device.handle());
                return abi::kCancelled;
            }
        }
    }
    // After EOF, sane_cancel ends the scan before the device is closed.
    sane_cancel(device.handle());
    // A partial last row is dropped: 1,050 bytes at 100 bytes per line give 10 lines.
    const int lines = int(data.size() / params.bytes_per_line);
    if (lines <= 0)
        return abi::kScanFailed;
    out = frameImage(params, data, lines);
    return out.isNull() ? std::int16_t(abi::kOutOfMemory) : std::int16_t(1);
}

std::int16_t chooseScanner(QWidget* parent)
{
    const QStringList devices = scannerDevices();
    if (devices.isEmpty())
        return abi::kNoScanner;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SelectSource"));
    // The program's user reads it: in the program's language.
    dialog.setWindowTitle(QStringLiteral("Seleccionar Scanner"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Scanners:"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("Sources"));
    // The saved device is preselected, and the first row is used when it is not in the list.
    const QByteArray current = chosenDevice();
    for (const QString& device : devices) {
        const QString id = device.section(QLatin1Char('\t'), 0, 0);
        auto* item = new QListWidgetItem(
            device.section(QLatin1Char('\t'), 1) + QStringLiteral(" (") + id + QLatin1Char(')'), list);
        // The bare device name is kept in the item, and it is what gets written back as "Source".
        item->setData(Qt::UserRole, id);
        if (id.toUtf8() == current)
            list->setCurrentItem(item);
    }
    if (!list->currentItem())
        list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Seleccionar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // Wide enough for its title bar to say it whole, with the program's name
    // the system adds and the bar's own buttons.
    const QString title = dialog.windowTitle() + QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    dialog.setMinimumWidth(qMax(dialog.sizeHint().width(), QFontMetrics(titleFont).horizontalAdvance(title) + 160));
    // Cancel, closing the dialog, or having no selection returns kCancelled and leaves the
    // settings untouched.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return abi::kCancelled;
    // The settings folder is created first so that the file can be written; kCannotWrite is
    // returned when writeIniValue fails.
    QDir().mkpath(imagingSettingsFolder());
    const bool written = writeIniValue(twainSettingsFile(), QStringLiteral("Imaging Twain"), QStringLiteral("Source"),
                                       list->currentItem()->data(Qt::UserRole).toString());
    return written ? std::int16_t(1) : std::int16_t(abi::kCannotWrite);
}

} // namespace kv::imaging::crde
