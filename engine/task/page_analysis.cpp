// The analysis of one page: the extractor walks it, and each address it accepts goes into the
// address list once, with the page it was first found on, reported as it goes. Under runScripts the
// document the page's scripts leave is walked after it, for the addresses only they write.

#include "address_extractor.h"
#include "scan_engine.h"
#include "valid_address_filter.h"

namespace lumeno {

// The engine's side of a walk: the list decides what is new; a stop asked for ends the walk at its
// next check point.
class ScanEngine::ListingSink final : public AddressSink {
public:
    // `rendered`: the walk of the document the page's scripts left, which holds the page's own
    // addresses and candidates again; only what is new there is reported.
    ListingSink(ScanEngine& engine, std::string_view pageAddress, bool rendered = false)
        : engine_(engine)
        , pageAddress_(pageAddress)
        , rendered_(rendered) {}

    bool goOn() override { return !engine_.stopHonoured(); }

    void accepted(std::string_view mail, bool decoded) override {
        if (engine_.ctx_.results.addMail(mail, pageAddress_)) {
            engine_.events_.addressFound(mail, pageAddress_, engine_.addressesFound());
        } else if (!decoded && !rendered_) {
            // Shown plainly and listed already; one a decoded piece shows again is passed over.
            engine_.events_.addressFoundAgain(mail, engine_.addressesFound());
        }
    }

    void rejected() override {
        if (!rendered_) {
            engine_.events_.candidateRejected(engine_.addressesFound());
        }
    }

    void comingSoon(std::string_view mail) override { engine_.ctx_.results.prefetchMail(mail); }

    // Valid addresses alone: the judgement reads the address around the marker and decides; the
    // events count the addresses listed, and what was left out is told as a rejected candidate.
    void markerAt(std::string_view text, std::size_t at, bool decoded) override {
        const std::optional<ValidAddressFilter::Admitted> admitted = engine_.validAddresses_->admitAround(text, at);
        if (!admitted) {
            return;
        }
        ScanContext& ctx = engine_.ctx_;
        switch (admitted->admission) {
        case Admission::Listed:
            ctx.results.addMail(admitted->address, pageAddress_);
            engine_.events_.addressFound(admitted->address, pageAddress_, engine_.addressesFound());
            break;
        case Admission::ListedAlready:
        case Admission::SameAddress:
            if (!decoded && !rendered_) {
                engine_.events_.addressFoundAgain(admitted->address, engine_.addressesFound());
            }
            break;
        case Admission::Invalid:
        case Admission::OtherSite:
            if (!decoded && !rendered_) {
                engine_.events_.candidateRejected(engine_.addressesFound());
            }
            break;
        }
    }

private:
    ScanEngine& engine_;
    std::string_view pageAddress_;
    bool rendered_;
};

bool ScanEngine::scanPageForAddresses(std::string_view text, std::string_view marker, std::string_view pageAddress) {
    events_.phase(TaskPhase::Analysing);
    ListingSink sink(*this, pageAddress);
    const AddressReading reading = validAddresses_ ? AddressReading::Whole : AddressReading::Walk;
    if (!extractAddresses(text, marker, sink, decodedWalk_, reading) || !scanRenderedPage(text, marker, pageAddress)) {
        return false;
    }
    events_.phase(TaskPhase::AnalysisDone);
    return true;
}

bool ScanEngine::scanRenderedPage(std::string_view text, std::string_view marker, std::string_view pageAddress) {
    if (!request_.runScripts || renderer_ == nullptr) {
        return true;
    }
    std::optional<std::string> document;
    try {
        document = renderer_->render(text, std::string(pageAddress), fetch_, stop_.cancelFlag());
    } catch (const FetchCancelled&) {
        return !stopHonoured();
    }
    if (!document) {
        return true; // no script, or one over its limits: the page's own addresses stand
    }
    ListingSink sink(*this, pageAddress, true);
    const AddressReading reading = validAddresses_ ? AddressReading::Whole : AddressReading::Walk;
    return extractAddresses(*document, marker, sink, decodedWalk_, reading);
}

} // namespace lumeno
