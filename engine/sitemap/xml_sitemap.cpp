/*
 * Pushes XML through expat, whose callbacks gather the addresses in a State reached through the
 * parser's user data. The element depth decides what counts: the root at 1 sets the kind, an entry
 * at 2 opens the way for a "loc" at 3, and the address is stored when that element closes. Both a
 * parse fault and a stop of our own make XML_Parse fail, and the stopped flag tells them apart.
 * finish() comes last, because it moves the contents out.
 */
#include "xml_sitemap.h"

#include "ascii.h"

#include <algorithm>
#include <limits>
#include <new>

#include <expat.h>

namespace lumeno {
namespace {

// Between a namespace and an element's local name in the names expat hands over; no namespace
// name holds it.
constexpr char kNamespaceSeparator = '\n';

struct ExpandedName {
    std::string_view space;
    std::string_view local;
};

// An element in no namespace arrives without the separator and gets an empty space. Both views
// point into expat's name, so they must not outlive the callback.
ExpandedName expandedName(const XML_Char* name) {
    const std::string_view whole(name);
    const std::size_t separator = whole.find(kNamespaceSeparator);
    if (separator == std::string_view::npos) {
        return {{}, whole};
    }
    return {whole.substr(0, separator), whole.substr(separator + 1)};
}

} // namespace

struct XmlSitemap::State {
    explicit State(std::size_t maxAddresses)
        : parser(XML_ParserCreateNS(nullptr, kNamespaceSeparator))
        , maxAddresses(maxAddresses) {}
    ~State() { XML_ParserFree(parser); }
    // Expat holds a pointer to this object and the parser is freed exactly once, so a State stays
    // where it was made.
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    State(State&&) = delete;
    State& operator=(State&&) = delete;

    XML_Parser parser;
    const std::size_t maxAddresses;
    SitemapContents contents;
    std::string rootSpace;
    int depth = 0;
    bool inEntry = false; // in a <url> or <sitemap> of the root
    bool inLoc = false;
    std::string loc;
    bool stopped = false; // by us: the address cap, or a root that is no sitemap's

    // XML_FALSE makes the stop final: the running XML_Parse returns an error, which feed() must
    // not take for a fault. Setting the flag first ensures that.
    void stop() {
        stopped = true;
        XML_StopParser(parser, XML_FALSE);
    }

    static void onStart(void* self, const XML_Char* name, const XML_Char** /*attributes*/) {
        auto& state = *static_cast<State*>(self);
        const ExpandedName element = expandedName(name);
        ++state.depth;
        if (state.depth == 1) {
            // Copied, as later elements are compared with it after expat's name is gone.
            state.rootSpace = element.space;
            if (element.local == "urlset") {
                state.contents.kind = SitemapContents::Kind::Pages;
            } else if (element.local == "sitemapindex") {
                state.contents.kind = SitemapContents::Kind::Index;
            } else {
                state.stop();
            }
            return;
        }
        const bool ours = element.space == state.rootSpace;
        const std::string_view entry = state.contents.kind == SitemapContents::Kind::Pages ? "url" : "sitemap";
        if (state.depth == 2) {
            state.inEntry = ours && element.local == entry;
        } else if (state.depth == 3 && state.inEntry && ours && element.local == "loc") {
            state.inLoc = true;
            state.loc.clear();
        }
    }

    // onStart raises the depth first and this lowers it last, so both see the element's own depth.
    static void onEnd(void* self, const XML_Char* /*name*/) {
        auto& state = *static_cast<State*>(self);
        if (state.depth == 3 && state.inLoc) {
            state.inLoc = false;
            state.addAddress();
        }
        if (state.depth == 2) {
            state.inEntry = false;
        }
        --state.depth;
    }

    static void onText(void* self, const XML_Char* text, int length) {
        auto& state = *static_cast<State*>(self);
        if (state.inLoc) {
            // Expat may deliver one value in several calls, for instance around an "&amp;", so the
            // text is joined here and judged only at the closing tag.
            state.loc.append(text, static_cast<std::size_t>(length));
        }
    }

    void addAddress() {
        const std::string_view value = ascii::trimmedSpaces(loc);
        if (value.empty()) {
            return;
        }
        if (contents.addresses.size() >= maxAddresses) {
            contents.cutAtAddresses = true;
            stop();
            return;
        }
        contents.addresses.emplace_back(value);
    }

    void noteFault() { contents.problem = XML_ErrorString(XML_GetErrorCode(parser)); }
};

XmlSitemap::XmlSitemap(std::size_t maxAddresses)
    : state_(std::make_unique<State>(maxAddresses)) {
    // A null parser means memory ran out; the throw still destroys the State, and XML_ParserFree
    // accepts null.
    if (state_->parser == nullptr) {
        throw std::bad_alloc();
    }
    XML_SetUserData(state_->parser, state_.get());
    XML_SetElementHandler(state_->parser, &State::onStart, &State::onEnd);
    XML_SetCharacterDataHandler(state_->parser, &State::onText);
}

XmlSitemap::~XmlSitemap() = default;

bool XmlSitemap::feed(std::string_view piece) {
    State& state = *state_;
    while (!piece.empty()) {
        // XML_Parse takes its length as an int, so a larger piece goes in by turns.
        const auto length = static_cast<int>(std::min<std::size_t>(piece.size(), std::numeric_limits<int>::max()));
        if (XML_Parse(state.parser, piece.data(), length, XML_FALSE) != XML_STATUS_OK) {
            if (!state.stopped) {
                state.noteFault();
            }
            return false;
        }
        piece.remove_prefix(static_cast<std::size_t>(length));
    }
    return true;
}

// The empty final call tells expat that the document is over, which is when an element left open
// becomes a fault. It is skipped after our own stop, which would otherwise be reported as one.
SitemapContents XmlSitemap::finish(bool cut) {
    State& state = *state_;
    // A file cut at a cap ends inside its document, which is no fault of the file.
    if (!cut && !state.stopped && state.contents.problem.empty() &&
        XML_Parse(state.parser, nullptr, 0, XML_TRUE) != XML_STATUS_OK) {
        state.noteFault();
    }
    return std::move(state.contents);
}

} // namespace lumeno
