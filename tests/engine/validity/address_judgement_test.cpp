// The judgement of a found address, rule by rule: what passes, what does not, and why; an address
// read whole around its marker; a page's site.

#include "address_judgement.h"
#include "address_reading.h"
#include "public_suffixes.h"
#include "site_of.h"
#include "valid_address_filter.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

// One address handed straight to judgeAddress, with no page text around it. Only the fault is
// compared; the reason is printed when a row fails. The marker comes last with a default, so that
// a row names it only when it is something other than "@".
struct JudgementCase {
    const char* found;
    AddressFault fault;
    const char* why;
    const char* marker = "@";
};

const auto kCases = std::to_array<JudgementCase>({
    // Valid addresses.
    {"user@example.com", AddressFault::None, "a plain address"},
    {"first.last+tag@mail.example.co.uk", AddressFault::None, "dots inside the local part, a suffix of two labels"},
    {"a_b-c@ex-ample.org", AddressFault::None, "underscore and hyphen before the marker, a hyphen inside a label"},
    {"Bob@Example.COM", AddressFault::None, "a domain in capitals is judged in lower case"},
    {"ivan@example.xn--p1ai", AddressFault::None, "a punycode suffix the list holds (.рф)"},
    {"ivan@xn--e1afmkfd.xn--p1ai", AddressFault::None, "a punycode name under it"},
    {"someone@foo.github.io", AddressFault::None, "a name under a suffix of the list's private part"},
    {"wang＠example.cn", AddressFault::None, "the full-width marker stands where \"@\" would", "＠"},
    {"ab#cd.com", AddressFault::None, "another marker the user chose", "#"},
    {"x@a123456789012345678901234567890123456789012345678901234567890ab.com", AddressFault::None,
     "a label of 63 characters"},
    {"o'brien@example.ie", AddressFault::None, "an apostrophe in the local part"},
    {"a!#$%&'*+/=?^_`{|}~-b@example.com", AddressFault::None, "every special character of atext"},
    {"info@bücher.de", AddressFault::None, "a domain beyond ASCII, in its IDNA2008 form xn--bcher-kva.de"},
    {"kontakt@Müller-Shop.DE", AddressFault::None, "in capitals too"},
    {"info@例子.中国", AddressFault::None, "Chinese labels under the Chinese suffix .中国"},
    {"josé@example.es", AddressFault::None, "a local part in UTF-8 (RFC 6531)"},
    {"张三@例子.公司", AddressFault::None, "Han letters on both sides"},
    // The local part.
    {"user@example.com", AddressFault::NoMarker, "the marker is not there", "＠"},
    {"@example.com", AddressFault::EmptyLocalPart, "nothing before the marker"},
    {".user@example.com", AddressFault::LocalPartDot, "a dot at the start of the local part"},
    {"user.@example.com", AddressFault::LocalPartDot, "a dot at its end"},
    {"us..er@example.com", AddressFault::LocalPartDot, "two dots in a row"},
    {"a b@example.com", AddressFault::LocalPartCharacter, "a space"},
    {"a(b)@example.com", AddressFault::LocalPartCharacter, "brackets, which only a quoted local part holds"},
    {"a\xFF@example.com", AddressFault::LocalPartCharacter, "a byte that is not UTF-8"},
    {"a，b@example.com", AddressFault::LocalPartCharacter, "punctuation beyond ASCII"},
    {"x12345678901234567890123456789012345678901234567890123456789012345@example.com", AddressFault::LongLocalPart,
     "a local part of 65 bytes"},
    // The domain's labels.
    {"oscar@example..com", AddressFault::EmptyLabel, "an empty label between two dots"},
    {"ab@.cd.com", AddressFault::EmptyLabel, "a dot right after the marker"},
    {"ana@example.org.", AddressFault::EmptyLabel, "a dot at the end (the walk leaves a full stop out)"},
    {"mallory@exa_mple.com", AddressFault::LabelCharacter, "an underscore in a label"},
    {"nico@-example.com", AddressFault::LabelHyphen, "a label starting with a hyphen"},
    {"nico@example-.com", AddressFault::LabelHyphen, "a label ending with a hyphen"},
    {"x@a1234567890123456789012345678901234567890123456789012345678901ab.com", AddressFault::LongLabel,
     "a label of 64 characters"},
    // The Public Suffix List.
    {"peggy@example.c", AddressFault::NoPublicSuffix, "\"c\" is no suffix the list holds"},
    {"rand@0.8.5", AddressFault::NoPublicSuffix, "a crate's version"},
    {"serde@1.0.0", AddressFault::NoPublicSuffix, "another"},
    {"logo@2x.png", AddressFault::NoPublicSuffix, "an image of a srcset"},
    {"hero@3x.jpg", AddressFault::NoPublicSuffix, "another"},
    {"x@example.xn--zz", AddressFault::NoPublicSuffix, "a punycode suffix the list does not hold"},
    {"dev@example.test", AddressFault::NoPublicSuffix, "a reserved name, no public suffix"},
    {"x@co.uk", AddressFault::NoRegistrableName, "a public suffix with no name before it"},
    {"x@github.io", AddressFault::NoRegistrableName, "a suffix of the private part, likewise"},
    {"x@例子.中国谢谢", AddressFault::NoPublicSuffix, "letters beyond ASCII make no suffix the list holds"},
    {"x@bücher..de", AddressFault::EmptyLabel, "an empty label beyond ASCII"},
    {"x@a\u00ADb\u0301\u0300\u200D.de", AddressFault::DomainIdna, "what libidn2 will not write in IDNA2008"},
});

// The expectation does not stop the loop, so one run shows every row that fails, and the trace
// tells which address and rule each failure belongs to.
TEST(AddressJudgement, EachRuleWithWhatPassesAndWhatDoesNot) {
    for (const JudgementCase& c : kCases) {
        SCOPED_TRACE(std::string(c.found) + " (" + c.why + ")");
        EXPECT_EQ(judgeAddress(c.found, c.marker).fault, c.fault);
    }
}

TEST(AddressJudgement, ADomainOfMoreThan253CharactersIsTooLong) {
    std::string domain;
    // Each round adds nine letters and a dot, so the loop ends after 25 rounds with 250
    // characters, the last one a dot. Labels of nine letters stay far below the label limit, which
    // leaves the length of the whole domain as the only rule at work.
    while (domain.size() < 250) {
        domain += "abcdefghi.";
    }
    // Cutting at 249 drops the final dot, and ".com" brings the domain to exactly 253 characters,
    // the longest that passes. The next line keeps the dot and adds "a.com", which makes 255. The
    // "x@" in front is not part of the count.
    EXPECT_EQ(judgeAddress("x@" + domain.substr(0, 249) + ".com", "@").fault, AddressFault::None);
    EXPECT_EQ(judgeAddress("x@" + domain.substr(0, 250) + "a.com", "@").fault, AddressFault::LongDomain);
}

// The local part and the domain come back as they were written; only the registrable domain is put
// in lower case, so it can be compared without regard to how a page spelled it.
TEST(AddressJudgement, GivesTheAddressesPartsAndItsRegistrableDomainInLowerCase) {
    const AddressJudgement judged = judgeAddress("Sales@Shop.Example.CO.uk", "@");
    EXPECT_EQ(judged.localPart, "Sales");
    EXPECT_EQ(judged.domain, "Shop.Example.CO.uk");
    EXPECT_EQ(judged.registrableDomain, "example.co.uk");
    // The full-width marker is three bytes long in UTF-8. The domain has to start after all three,
    // or it would begin with leftover bytes of the marker.
    const AddressJudgement fullWidth = judgeAddress("wang＠Example.cn", "＠");
    EXPECT_EQ(fullWidth.localPart, "wang");
    EXPECT_EQ(fullWidth.domain, "Example.cn");
}

// No value covers several different reasons: an IP address, a host of a single label, a bare
// suffix, and a name whose ending the list does not hold. The last two rows show that an unknown
// ending is not taken for a suffix of one label, so "example.test" does not become a registrable
// domain.
TEST(PublicSuffixes, TheRegistrableDomainOfAHostAndNoneOfAnAddressOrASuffix) {
    EXPECT_EQ(public_suffixes::registrableDomain("shop.example.co.uk"), "example.co.uk");
    EXPECT_EQ(public_suffixes::registrableDomain("example.com"), "example.com");
    for (const char* none : {"127.0.0.1", "localhost", "co.uk", "example.c", "example.test"}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(public_suffixes::registrableDomain(none), std::nullopt);
    }
}

// The filter over a page's finds, in order: what it lists and why it leaves the rest out.
TEST(ValidAddressFilter, ListsTheFirstFormOfEachValidAddressAndCountsWhatItLeavesOut) {
    ValidAddressFilter filter("@");
    std::vector<Admission> admissions;
    for (const char* found : {"Bob@Example.COM", "rand@0.8.5", "bob@Example.com", "bob@example.com", "BOB@example.com",
                              "Bob@example.com", "ana@example.org", "nico@-example.com"}) {
        admissions.push_back(filter.admit(found));
    }
    // A local part's case is the server's business: "BOB", "Bob" and "bob" stay three addresses.
    EXPECT_EQ(admissions, (std::vector<Admission>{Admission::Listed, Admission::Invalid, Admission::Listed,
                                                  Admission::SameAddress, Admission::Listed, Admission::SameAddress,
                                                  Admission::Listed, Admission::Invalid}));
    EXPECT_EQ(filter.dropped().invalid, 2U);
    EXPECT_EQ(filter.dropped().sameAddress, 2U);
    EXPECT_EQ(filter.dropped().otherSite, 0U);
}

TEST(ValidAddressFilter, JudgesAndCountsEachTextOnceHoweverOftenItIsFound) {
    ValidAddressFilter filter("@");
    std::vector<Admission> admissions;
    for (const char* found : {"rand@0.8.5", "ana@example.org", "rand@0.8.5", "Ana@EXAMPLE.org", "ana@example.org",
                              "Ana@EXAMPLE.org", "rand@0.8.5"}) {
        admissions.push_back(filter.admit(found));
    }
    EXPECT_EQ(admissions,
              (std::vector<Admission>{Admission::Invalid, Admission::Listed, Admission::Invalid, Admission::Listed,
                                      Admission::ListedAlready, Admission::ListedAlready, Admission::Invalid}));
    EXPECT_EQ(filter.dropped().invalid, 1U);
    EXPECT_EQ(filter.dropped().sameAddress, 0U);
    EXPECT_EQ(filter.admit("ana@Example.ORG"), Admission::SameAddress);
    EXPECT_EQ(filter.admit("ana@Example.ORG"), Admission::SameAddress);
    EXPECT_EQ(filter.dropped().sameAddress, 1U);
}

// Each marker reads what stands right before its local part, not the page up to it: a ";" there may
// end a character reference, and a list of addresses joined by ";" holds one before each. Read back
// to the page's start each time, this list never ends within the tests' time limit.
TEST(ValidAddressFilter, ReadsAListJoinedBySemicolonsAddressByAddress) {
    // At 16 bytes an address the list is 3.2 million bytes long. Reading back to its start from
    // each marker would pass over about 1.6 million bytes on average, 200000 times, or some 320
    // billion bytes in all.
    constexpr std::size_t kAddresses = 200000;
    std::string list;
    for (std::size_t i = 0; i < kAddresses; ++i) {
        list += "ana@example.org;";
    }
    ValidAddressFilter filter("@");
    std::size_t listedAlready = 0;
    for (std::size_t at = list.find('@'); at != std::string::npos; at = list.find('@', at + 1)) {
        // The filter gets the whole list and the marker's offset, not a piece cut out beforehand,
        // so finding where the address begins and ends is part of what is tested. A result without
        // a value adds nothing to the count.
        const auto admitted = filter.admitAround(list, at);
        listedAlready += admitted && admitted->admission == Admission::ListedAlready ? 1 : 0;
    }
    // The first address is Listed and the other 199999 are ListedAlready. This also shows that
    // each reading gave exactly the same text: one that took in a ";" or a neighbour would have
    // been answered differently.
    EXPECT_EQ(listedAlready, kAddresses - 1);
}

TEST(ValidAddressFilter, KeepsTheAddressesOfTheSiteByTheirRegistrableDomain) {
    ValidAddressFilter filter("@", "example.co.uk");
    EXPECT_EQ(filter.admit("sales@shop.example.co.uk"), Admission::Listed);
    EXPECT_EQ(filter.admit("info@mail.example.co.uk"), Admission::Listed);
    EXPECT_EQ(filter.admit("info@example.co.uk"), Admission::Listed);
    EXPECT_EQ(filter.admit("partner@other.com"), Admission::OtherSite);
    EXPECT_EQ(filter.admit("x@other.co.uk"), Admission::OtherSite);
    // Validity is judged before the site. This address is Invalid, not OtherSite, which is why the
    // count below is two and not three.
    EXPECT_EQ(filter.admit("rand@0.8.5"), Admission::Invalid);
    EXPECT_EQ(filter.dropped().otherSite, 2U);
    EXPECT_FALSE(filter.keepsNoSite());
    // A site with no registrable domain (an IP address) has no address of its own.
    ValidAddressFilter noSite("@", std::string());
    // A site that is given but has no name is not the same as no site given: the filters above
    // without a second argument list addresses of any domain, while this one turns away a valid
    // address. keepsNoSite lets a caller tell this state beforehand.
    EXPECT_TRUE(noSite.keepsNoSite());
    EXPECT_EQ(noSite.admit("ana@example.org"), Admission::OtherSite);
    // A site beyond ASCII is the IDNA2008 form of its name, whatever form an address writes it in.
    ValidAddressFilter idna("@", siteOf("http://www.Bücher.de/katalog"));
    // Both spellings come down to xn--bcher-kva.de and match the site. "buecher.de" is a different
    // registered name, not another way of writing "bücher.de", so it belongs to another site.
    EXPECT_EQ(idna.admit("info@bücher.de"), Admission::Listed);
    EXPECT_EQ(idna.admit("shop@xn--bcher-kva.de"), Admission::Listed);
    EXPECT_EQ(idna.admit("info@buecher.de"), Admission::OtherSite);
}

// siteOf takes a whole URL, so the scheme, the port, the path and the query must not reach the
// suffix lookup. Its result is what the filter takes as its site.
TEST(SiteOf, TheRegistrableDomainOfThePagesHostAndNoneWhereItHasNone) {
    EXPECT_EQ(siteOf("https://shop.example.co.uk:8443/x?y"), "example.co.uk");
    // The site comes back in its ASCII form even when the URL is written in Chinese characters, so
    // that it can match addresses in either spelling.
    EXPECT_EQ(siteOf("http://例子.中国/"), "xn--fsqu00a.xn--fiqs8s");
    for (const char* none :
         {"http://127.0.0.1:8080/", "http://[::1]/", "http://localhost/", "http://co.uk/", "", "nonsense"}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(siteOf(none), "");
    }
}

// An address read whole around the first marker of a text: what is listed, or why nothing is.
struct ReadingCase {
    // The first "@" in the text is the marker that is read around, so each row needs one.
    const char* text;
    const char* address; // the bytes read; nullptr: the marker starts no candidate
    // Not looked at when the address is nullptr, since nothing is read that could be judged.
    AddressFault fault;
};

// An unclear start outranks other faults: "jos&eacute;@example.es" leaves nothing before the
// marker, yet gives UnclearStart and not EmptyLocalPart. What a reference stands for matters:
// "&#39;" is an apostrophe, which could belong to the address, while "&lt;" and "&nbsp;" could not
// and so end it cleanly. The walk back from the marker goes no further than 65 bytes, so the
// overlong name loses "x1234" and is left out. After "例子.中国" no separator is needed, since the
// suffix ends the address before "谢谢您"; judgeAddress alone refuses such a text.
const auto kReadings = std::to_array<ReadingCase>({
    // Never cut at a character an address may hold.
    {"Write to o'brien@example.ie.", "o'brien@example.ie", AddressFault::None},
    {"<td>user%x@example.net</td>", "user%x@example.net", AddressFault::None},
    {" a!#$%&*+/=?^_`{|}~-b@example.com ", "a!#$%&*+/=?^_`{|}~-b@example.com", AddressFault::None},
    {"(first.last@example.com)", "first.last@example.com", AddressFault::None},
    {"<a href=\"mailto:ana@example.org\">", "ana@example.org", AddressFault::None},
    // Where the markup makes the start unclear: left out, never a shorter address.
    {"<p data='x@example.com'>", "data='x@example.com", AddressFault::UnclearStart},
    {"var a='x@example.com';", "a='x@example.com", AddressFault::UnclearStart},
    {"say 'x@example.com'", "'x@example.com", AddressFault::UnclearStart},
    {"`x@example.com`", "`x@example.com", AddressFault::UnclearStart},
    {"o&#39;brien@example.ie", "brien@example.ie", AddressFault::UnclearStart},
    {"o&apos;brien@example.ie", "brien@example.ie", AddressFault::UnclearStart},
    {"// https://lore.kernel.org/all/2024-1-luca@example.com/", "//lore.kernel.org/all/2024-1-luca@example.com",
     AddressFault::UnclearStart},
    {"<a href=/r/x@example.com>", "href=/r/x@example.com", AddressFault::UnclearStart},
    {"Ana &lt;ana@example.org&gt;", "ana@example.org", AddressFault::None},
    {"Ana&nbsp;ana@example.org", "ana@example.org", AddressFault::None},
    {"jos&eacute;@example.es", "@example.es", AddressFault::UnclearStart},
    {"x123456789012345678901234567890123456789012345678901234567890123456789@example.com",
     "56789012345678901234567890123456789012345678901234567890123456789@example.com", AddressFault::UnclearStart},
    // Beyond ASCII, as the page wrote it.
    {"<b>info@bücher.de</b>", "info@bücher.de", AddressFault::None},
    {"Kontakt: kontakt@müller-shop.de.", "kontakt@müller-shop.de", AddressFault::None},
    {"请联系info@例子.中国。谢谢", "info@例子.中国", AddressFault::None},
    {"邮箱：info@例子.中国谢谢您", "info@例子.中国", AddressFault::None},
    {"escriba a josé@example.es, por favor", "josé@example.es", AddressFault::None},
    {"张三@例子.公司", "张三@例子.公司", AddressFault::None},
    // What the judgement refuses, read whole.
    {"rand@0.8.5", "rand@0.8.5", AddressFault::NoPublicSuffix},
    {"srcset='logo@2x.png 2x'", "srcset='logo@2x.png", AddressFault::UnclearStart},
    {"x@co.uk", "x@co.uk", AddressFault::NoRegistrableName},
    // No candidate: nothing after the marker holds a dot.
    {"@media screen", nullptr, AddressFault::None},
    {"ab@cd and more", nullptr, AddressFault::None},
    {"ab@cd. End", nullptr, AddressFault::None},
});

// Checks both halves of a reading: which bytes were taken, and how they were judged. A refused
// address still reports its bytes, so a wrong cut shows up even in rows that expect a fault.
TEST(AddressReading, ReadsTheWholeAddressOrLeavesOutWhatItCannotTellTheStartOf) {
    for (const ReadingCase& c : kReadings) {
        const std::string_view text = c.text;
        SCOPED_TRACE(text);
        const std::optional<ReadAddress> read = readAddressAround(text, text.find('@'), "@");
        if (c.address == nullptr) {
            // Leaving the round here keeps the lines below from reading a result that may hold no
            // value.
            EXPECT_EQ(read, std::nullopt);
            continue;
        }
        // The lines below dereference the result, so this check has to be fatal. It ends the whole
        // test, and the rows after a failing one are not run.
        ASSERT_NE(read, std::nullopt);
        // begin and end are byte offsets into the text, with end one past the last byte, so their
        // difference is the length. The comparison is against the page's own bytes, before any
        // lower-casing or IDNA form.
        EXPECT_EQ(text.substr(read->begin, read->end - read->begin), c.address);
        EXPECT_EQ(read->judged.fault, c.fault);
    }
}

} // namespace
} // namespace lumeno
