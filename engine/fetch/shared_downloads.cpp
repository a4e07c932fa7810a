/*
 * Forwards to the Parts it owns.
 */
#include "shared_downloads.h"

#include "shared_downloads_parts.h"

#include <utility>

namespace lumeno {

SharedDownloads::SharedDownloads(FetchOptions options, TransferWidth width)
    : parts_(std::make_unique<Parts>(std::move(options), width)) {}

// Defined here, where Parts is complete and can be deleted through its pointer.
SharedDownloads::~SharedDownloads() = default;

void SharedDownloads::wake() noexcept {
    parts_->wake();
}

} // namespace lumeno
