#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kv::test {

// File permissions obeyed by the calling thread while the object lives, also
// when the tests run as root: root reads and writes past permission bits only
// through the capabilities that override them, which are taken out of this
// thread's effective set (capabilities are per thread) and given back after.
// A thread that had none of them is left as it is: permissions hold there
// anyway.
class PermissionsObeyed {
public:
    PermissionsObeyed()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        for (int bit : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[bit / 32].effective &= ~(1u << (bit % 32));
        m_reduced = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~PermissionsObeyed()
    {
        if (m_reduced)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    // False only for root whose overriding capabilities could not be taken
    // away: a permission test must then be skipped.
    bool holds() const { return m_reduced || ::geteuid() != 0; }

    PermissionsObeyed(const PermissionsObeyed&) = delete;
    PermissionsObeyed& operator=(const PermissionsObeyed&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_reduced = false;
};

} // namespace kv::test
