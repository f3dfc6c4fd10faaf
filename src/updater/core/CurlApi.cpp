/*
 * Loads libcurl at run time with `dlopen`, binds every `CurlApi` field by symbol name, and runs
 * the library's global set-up once. The outcome is cached in a function-local static, so the first
 * call to `get` or `loadError` triggers the load and every later call sees the same result. On
 * failure `get` gives null and `loadError` holds the Portuguese reason.
 */
#include "updater/core/CurlApi.h"

#include <dlfcn.h>

#include <optional>

namespace kv::updater {

namespace {

// The run-time name of the library the development package links against.
constexpr const char* LibraryName = "libcurl.so.4";

// Either `api` is set and `error` is empty, or `api` is empty and `error` says why.
struct LoadedCurl {
    std::optional<CurlApi> api;
    QString error;
};

LoadedCurl refuseCurl(const QString& detail)
{
    return {std::nullopt, QStringLiteral("Não foi possível carregar a biblioteca de HTTP (%1): %2")
                              .arg(QString::fromLatin1(LibraryName), detail)};
}

template <typename Function>
bool bindCurl(void* library, Function& function, const char* name)
{
    // `dlsym` gives null for a missing symbol; the result is cast to the field's own pointer type.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

LoadedCurl loadCurl()
{
    // `RTLD_NOW` resolves every symbol at load, so missing dependencies fail here rather than at a
    // later call.
    void* library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return refuseCurl(QString::fromLocal8Bit(dlerror()));
    // Value-initialised, so every function pointer starts out null.
    CurlApi api{};
// Returns at the first function that is missing, naming it in the error.
#define KV_CURL_BIND(name)                                                                                             \
    if (!bindCurl(library, api.name, #name))                                                                           \
        return refuseCurl(QStringLiteral("falta a função %1.").arg(QStringLiteral(#name)));
    KV_CURL_BIND(curl_global_init)
    KV_CURL_BIND(curl_easy_init)
    KV_CURL_BIND(curl_easy_setopt)
    KV_CURL_BIND(curl_easy_getinfo)
    KV_CURL_BIND(curl_easy_perform)
    KV_CURL_BIND(curl_easy_cleanup)
    KV_CURL_BIND(curl_slist_append)
    KV_CURL_BIND(curl_slist_free_all)
    KV_CURL_BIND(curl_url)
    KV_CURL_BIND(curl_url_set)
    KV_CURL_BIND(curl_url_get)
    KV_CURL_BIND(curl_url_cleanup)
    KV_CURL_BIND(curl_free)
#undef KV_CURL_BIND
    // Once, before any transfer: the global set-up is not safe beside one.
    if (api.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return refuseCurl(QStringLiteral("a iniciação falhou."));
    // The library stays loaded for the life of the process.
    return {api, QString()};
}

const LoadedCurl& loadedCurl()
{
    // A local static is initialised once, even with concurrent callers, and a failure is kept: the
    // load is never retried.
    static const LoadedCurl once = loadCurl();
    return once;
}

} // namespace

const CurlApi* CurlApi::get()
{
    const LoadedCurl& l = loadedCurl();
    // Points into the static, so it stays valid for the rest of the process.
    return l.api ? &*l.api : nullptr;
}

QString CurlApi::loadError() { return loadedCurl().error; }

} // namespace kv::updater
