// The analysis of one page: the extractor walks it, and each address it accepts goes into the
// address list once, with the page it was first found on, reported as it goes. Under runScripts the
// document the page's scripts leave is walked after it, for the addresses only they write.

#include "address_extractor.h"
#include "scan_engine.h"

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
        ScanContext& ctx = engine_.ctx_;
        if (ctx.results.addMail(mail, pageAddress_)) {
            ++ctx.mailCount;
            engine_.events_.addressFound(mail, pageAddress_, ctx.mailCount);
        } else if (!decoded && !rendered_) {
            // Shown plainly and listed already; one a decoded piece shows again is passed over.
            engine_.events_.addressFoundAgain(mail, ctx.mailCount);
        }
    }

    void rejected() override {
        if (!rendered_) {
            engine_.events_.candidateRejected(engine_.ctx_.mailCount);
        }
    }

    void comingSoon(std::string_view mail) override { engine_.ctx_.results.prefetchMail(mail); }

private:
    ScanEngine& engine_;
    std::string_view pageAddress_;
    bool rendered_;
};

void ScanEngine::scanPageForAddresses(std::string_view text, std::string_view marker, std::string_view pageAddress) {
    events_.phase(TaskPhase::Analysing);
    ListingSink sink(*this, pageAddress);
    if (extractAddresses(text, marker, sink, decodedWalk_) && scanRenderedPage(text, marker, pageAddress)) {
        events_.phase(TaskPhase::AnalysisDone);
    }
}

bool ScanEngine::scanRenderedPage(std::string_view text, std::string_view marker, std::string_view pageAddress) {
    if (!request_.runScripts || renderer_ == nullptr) {
        return true;
    }
    std::optional<std::string> document;
    try {
        document = renderer_->render(text, std::string(pageAddress), fetch_, ctx_.stopRequested);
    } catch (const FetchCancelled&) {
        return !stopHonoured();
    }
    if (!document) {
        return true; // no script, or one over its limits: the page's own addresses stand
    }
    ListingSink sink(*this, pageAddress, true);
    return extractAddresses(*document, marker, sink, decodedWalk_);
}

} // namespace lumeno
