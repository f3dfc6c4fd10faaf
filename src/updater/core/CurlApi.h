#pragma once

#include <curl/curl.h>

#include <QString>

namespace kv::updater {

// The libcurl functions the updater calls, bound when HTTP is first needed.
// Only the update check speaks HTTP, so no program pays at its start for the
// loading of libcurl and the TLS, Kerberos, LDAP and SSH libraries it brings.
struct CurlApi {
    decltype(&::curl_global_init) curl_global_init;
    decltype(&::curl_easy_init) curl_easy_init;
    decltype(&::curl_easy_setopt) curl_easy_setopt;
    decltype(&::curl_easy_getinfo) curl_easy_getinfo;
    decltype(&::curl_easy_perform) curl_easy_perform;
    decltype(&::curl_easy_cleanup) curl_easy_cleanup;
    decltype(&::curl_slist_append) curl_slist_append;
    decltype(&::curl_slist_free_all) curl_slist_free_all;
    decltype(&::curl_url) curl_url;
    decltype(&::curl_url_set) curl_url_set;
    decltype(&::curl_url_get) curl_url_get;
    decltype(&::curl_url_cleanup) curl_url_cleanup;
    decltype(&::curl_free) curl_free;

    // Loads libcurl and initialises it on the first call, from any thread;
    // null when it cannot be loaded or lacks a function, and then every call
    // after it is null too.
    static const CurlApi* get();
    // Why get() gives null, in Portuguese; empty when libcurl is there.
    static QString loadError();
};

} // namespace kv::updater
