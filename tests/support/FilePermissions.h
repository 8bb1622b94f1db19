#pragma once
// File permissions that hold for the test even when it runs as root: root's override of read and
// write permissions is taken away for the guard's lifetime and given back at its end.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class FilePermissionsEnforced {
public:
    FilePermissionsEnforced() {
        if (::geteuid() != 0) return;  // an ordinary user is bound by them anyway
        enforced_ = false;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
        enforced_ = dropped_;
    }
    ~FilePermissionsEnforced() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    FilePermissionsEnforced(const FilePermissionsEnforced&) = delete;
    FilePermissionsEnforced& operator=(const FilePermissionsEnforced&) = delete;

    // False when running as root and the override could not be taken away.
    bool Enforced() const { return enforced_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
    bool enforced_ = true;
};
