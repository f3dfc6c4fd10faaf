#include "shell/credentials/Palvexworks.h"

#include <pthread.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#define PALVEXWORKS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The texts last returned to each thread. Programs load this library at run
// time, so it keeps no thread_local: the block of a loaded library's
// thread-local variables is allocated at its first use, and the address
// sanitizer runtime of our checked builds takes some of those blocks for ones
// of an old C library and crashes its leak check at the program's exit. A
// thread's texts are kept in a map instead, whose entries never move: a text
// returned stays valid until the same thread asks again.
struct Texts {
    std::string values[2];
    std::string error;
};

std::mutex textsLock;

Texts& threadTexts()
{
    static std::map<pthread_t, Texts> texts;
    return texts[pthread_self()];
}

std::string installationRoot()
{
    if (const char* root = std::getenv("PALVEXWORKS_ROOT"); root && *root)
        return root;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/palvexworks";
    return {};
}

// Reads line `index` (0 login name, 1 password) into texts.values[index]; false
// with texts.error set when the file cannot be trusted or read.
bool readLine(Texts& texts, int index)
{
    texts.error.clear();
    const std::string root = installationRoot();
    if (root.empty()) {
        texts.error = "Pasta da instalação desconhecida: defina PALVEXWORKS_ROOT.";
        return false;
    }
    const std::string path = root + "/credenciais";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        texts.error = "Ficheiro de credenciais inexistente: " + path;
        return false;
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        texts.error = "O ficheiro de credenciais " + path
                      + " pode ser lido por outros utilizadores; só o dono o pode ler (permissões 600).";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        texts.error = "Sem permissão para ler o ficheiro de credenciais: " + path;
        return false;
    }
    std::string lines[2];
    for (std::string& line : lines) {
        if (!std::getline(in, line))
            break;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    }
    if (lines[0].empty()) {
        texts.error = "O ficheiro de credenciais não tem o nome de utilizador: " + path;
        return false;
    }
    texts.values[index] = lines[index];
    return true;
}

} // namespace

namespace {

const char* lineText(int index)
{
    const std::lock_guard<std::mutex> held(textsLock);
    Texts& texts = threadTexts();
    return readLine(texts, index) ? texts.values[index].c_str() : nullptr;
}

} // namespace

PALVEXWORKS_EXPORT const char* palvexworks_login_name(void) { return lineText(0); }

PALVEXWORKS_EXPORT const char* palvexworks_login_password(void) { return lineText(1); }

PALVEXWORKS_EXPORT const char* palvexworks_error(void)
{
    const std::lock_guard<std::mutex> held(textsLock);
    return threadTexts().error.c_str();
}
