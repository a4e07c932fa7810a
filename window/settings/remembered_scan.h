#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The scan the user started last, saved the moment it starts (a crash later loses nothing) and
// offered again when the window opens, and the addresses scanned most recently.
namespace lumeno::settings {

enum class ScanMode { SubPages, CurrentPage };

// What the user chose for a scan. Each value is nothing when the settings hold no usable one (none
// saved yet, an empty text, a mode this program does not know, a file that could not be read): the
// window then keeps its default for that value alone.
struct ScanChoices {
    std::optional<QString> address;
    std::optional<QString> marker;
    std::optional<ScanMode> mode;
    std::optional<bool> validOnly;  // list valid addresses alone
    std::optional<bool> runScripts; // run each page's scripts too
};

inline constexpr qsizetype kRecentAddressLimit = 20;

ScanChoices rememberedScan();

// Saves the choices of a scan that starts now and puts its address in front of the recent
// addresses; an empty address or marker is not saved, the last one saved stays. Written through to
// the file before returning.
void rememberScanStart(const QString& address, const QString& marker, ScanMode mode, bool validOnly, bool runScripts);

// The addresses scanned most recently, newest first, without duplicates or empty ones, at most
// kRecentAddressLimit.
QStringList recentAddresses();

} // namespace lumeno::settings
