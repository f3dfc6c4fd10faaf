/*
 * Hands out zero-filled memory blocks whose handle points at a small header (size, lock count,
 * check value), with the caller's bytes right after it. Every function first passes the handle
 * through header(), which yields null for a null handle or a wrong check value, so each then
 * answers nullptr or 0 instead of touching bytes.
 */
#include "imaging/dib/DibBlock.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace kv::imaging {
namespace {

// The header keeps the payload 16-byte aligned.
struct alignas(16) BlockHeader {
    std::size_t size;
    int locks;
    unsigned magic;
};

constexpr unsigned kMagic = 0x44494231u;

BlockHeader* header(DibHandle block)
{
    if (!block)
        return nullptr;
    auto* h = static_cast<BlockHeader*>(block);
    // Only the check value set by dibAlloc makes a handle count as a block.
    return h->magic == kMagic ? h : nullptr;
}

} // namespace

DibHandle dibAlloc(std::size_t size)
{
    void* memory = std::calloc(1, sizeof(BlockHeader) + size);
    if (!memory)
        return nullptr;
    auto* h = new (memory) BlockHeader{size, 0, kMagic};
    return h;
}

unsigned char* dibBytes(DibHandle block)
{
    BlockHeader* h = header(block);
    // h + 1 is the first byte past the header, where the caller's bytes begin.
    return h ? reinterpret_cast<unsigned char*>(h + 1) : nullptr;
}

unsigned char* dibLock(DibHandle block)
{
    BlockHeader* h = header(block);
    if (!h)
        return nullptr;
    ++h->locks;
    return reinterpret_cast<unsigned char*>(h + 1);
}

void dibUnlock(DibHandle block)
{
    if (BlockHeader* h = header(block); h && h->locks > 0)
        --h->locks;
}

std::size_t dibSize(DibHandle block)
{
    BlockHeader* h = header(block);
    return h ? h->size : 0;
}

void dibFree(DibHandle block)
{
    BlockHeader* h = header(block);
    if (!h)
        return;
    h->locks = 0;
    h->magic = 0;
    std::free(h);
}

} // namespace kv::imaging
