// The analysis of one page: the extractor walks it, and each address it accepts goes into the
// address list once, with the page it was first found on, reported as it goes.

#include "address_extractor.h"
#include "scan_engine.h"

namespace lumeno {

// The engine's side of a walk: the list decides what is new; a stop asked for ends the walk at its
// next check point.
class ScanEngine::ListingSink final : public AddressSink {
public:
    ListingSink(ScanEngine& engine, std::string_view pageAddress)
        : engine_(engine)
        , pageAddress_(pageAddress) {}

    bool goOn() override { return !engine_.stopHonoured(); }

    void accepted(std::string_view mail, bool decoded) override {
        ScanContext& ctx = engine_.ctx_;
        if (ctx.results.addMail(mail, pageAddress_)) {
            ++ctx.mailCount;
            engine_.events_.addressFound(mail, pageAddress_, ctx.mailCount);
        } else if (!decoded) {
            // Shown plainly and listed already; one a decoded piece shows again is passed over.
            engine_.events_.addressFoundAgain(mail, ctx.mailCount);
        }
    }

    void rejected() override { engine_.events_.candidateRejected(engine_.ctx_.mailCount); }

    void comingSoon(std::string_view mail) override { engine_.ctx_.results.prefetchMail(mail); }

private:
    ScanEngine& engine_;
    std::string_view pageAddress_;
};

bool ScanEngine::scanPageForAddresses(std::string_view text, std::string_view marker, std::string_view pageAddress) {
    events_.phase(TaskPhase::Analysing);
    ListingSink sink(*this, pageAddress);
    if (!extractAddresses(text, marker, sink, decodedWalk_)) {
        return false;
    }
    events_.phase(TaskPhase::AnalysisDone);
    return true;
}

} // namespace lumeno
