// Stands in for the imaging library in the binding's tests.
#include "imaging/dib/DibImage.h"
#include "imaging/dib/ImagingEntryPoints.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

// Gives each entry point C linkage and default visibility, so the binding can look it up by its
// plain name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

using namespace kv::imaging;

namespace {

// The result that answer() returns; the fake_set_ entry points change it and the throw flag
// between calls.
std::int16_t g_result = 1;
bool g_throw = false;
int g_calls = 0;
int g_destroyed = 0;
// When set, runs before acquiring or choosing a source, so a test can call back into the binding
// from inside the library.
void (*g_reentry)() = nullptr;

// Each load of the library counts once, across unloads.
struct LoadCounter {
    // The count lives in an environment variable, not a static, so it survives unloading: unset
    // reads as 0, so the first load writes 1 and the next writes 2.
    LoadCounter()
    {
        const int loads = qEnvironmentVariableIntValue("KV_FAKE_CRDE_LOADS") + 1;
        qputenv("KV_FAKE_CRDE_LOADS", QByteArray::number(loads));
    }
} counter;

// Counts the call, then throws if told to. Otherwise, when the result is positive and an out
// handle is given, fills it with a 4x4 red picture at 24 bits. It returns g_result unchanged.
std::int16_t answer(DibHandle* out = nullptr)
{
    ++g_calls;
    if (g_throw)
        throw std::runtime_error("inside the library");
    if (out && g_result > 0) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        *out = dibFromImage(image, 24, false);
    }
    return g_result;
}

} // namespace

FAKE_EXPORT void fake_set_result(std::int16_t result) { g_result = result; }
FAKE_EXPORT void fake_set_throw(bool value) { g_throw = value; }
FAKE_EXPORT int fake_calls() { return g_calls; }
FAKE_EXPORT int fake_destroyed_annotations() { return g_destroyed; }
FAKE_EXPORT void fake_set_reentry(void (*reentry)()) { g_reentry = reentry; }

FAKE_EXPORT std::int32_t crde_load_string(std::uint32_t id, char* buffer, std::int32_t size)
{
    const std::string text = "resource " + std::to_string(id);
    // Copies at most size - 1 characters and always terminates them, but returns the full text's
    // length: id 7 with size 5 writes "reso" and returns 10.
    std::strncpy(buffer, text.c_str(), std::size_t(size - 1));
    buffer[size - 1] = '\0';
    return std::int32_t(text.size());
}

FAKE_EXPORT std::int16_t fileinfo(const char*, char* format, std::int32_t* w, std::int32_t* h, std::int32_t* bits,
                                  std::int32_t*, std::int32_t*, char* compression, std::int16_t)
{
    std::strcpy(format, "BMP");
    std::strcpy(compression, "NONE");
    *w = *h = 4;
    *bits = 24;
    return answer();
}

FAKE_EXPORT std::int16_t rdbmpfiledib(const char*, std::int16_t, std::int16_t, DibHandle* out, void*, void*,
                                      abi::ProgressProc, std::int16_t)
{
    return answer(out);
}

FAKE_EXPORT std::int16_t rdjpgfiledib(const char*, std::int16_t, std::int16_t, std::int16_t, DibHandle* out, void*,
                                      void*, abi::ProgressProc, std::int16_t)
{
    return answer(out);
}

FAKE_EXPORT std::int16_t aquiredibimage(void*, std::int16_t, std::int16_t, std::int16_t, DibHandle* out, void*, void*,
                                        abi::ProgressProc, std::int16_t)
{
    // The callback runs before answer(), so its own calls are counted first.
    if (g_reentry)
        g_reentry();
    const std::int16_t result = answer(out);
    // Success reads as 0 here, while failures pass through: a result of 1 returns 0, and -3
    // returns -3.
    return result > 0 ? std::int16_t(0) : result;
}

FAKE_EXPORT std::int16_t selectsource(void*, std::int16_t)
{
    if (g_reentry)
        g_reentry();
    // Same mapping as acquisition; answer() runs once, and g_result supplies the failure value.
    return answer() > 0 ? 0 : g_result;
}

namespace {

// The controls whose annotations the library holds; a call about any other
// is one about annotations it never set up.
std::set<void*> g_annotated;
// Calls about controls not in g_annotated, which includes controls already destroyed.
int g_strangers = 0;

void aboutAnnotations(void* control)
{
    if (g_annotated.count(control) == 0)
        ++g_strangers;
}

} // namespace

FAKE_EXPORT int fake_calls_about_unknown_annotations() { return g_strangers; }

FAKE_EXPORT void InitAnnotation(void* control, void*, void*, abi::AnnoDoneProc, abi::AnnoDrawProc, abi::AnnoDrawProc,
                                abi::AnnoBeforeDrawProc, abi::AnnoAfterDrawProc, const char*)
{
    // Only this call adds a control; a repeated call for the same control keeps one entry.
    g_annotated.insert(control);
}
FAKE_EXPORT void ClearAnnotation(void* control) { aboutAnnotations(control); }
FAKE_EXPORT void RubberBandOFF(void* control) { aboutAnnotations(control); }
FAKE_EXPORT void DrawAnnotation(void* control, double, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t, std::int16_t)
{
    aboutAnnotations(control);
}
FAKE_EXPORT std::int32_t SaveAnnotation(void* control, std::int16_t, const char*)
{
    aboutAnnotations(control);
    return 1;
}
FAKE_EXPORT std::int32_t LoadAnnotation(void* control, std::int16_t, const char*)
{
    aboutAnnotations(control);
    return 1;
}
FAKE_EXPORT void DestroyAnnotation(void* control)
{
    // The check comes before the erase, so destroying a control twice counts one stranger and two
    // destructions.
    aboutAnnotations(control);
    g_annotated.erase(control);
    ++g_destroyed;
}
// MouseMon is left out on purpose: the binding must name it in its message.
