// The judgement of a found address, rule by rule: what passes, what does not, and why.

#include "address_judgement.h"
#include "public_suffixes.h"
#include "valid_address_filter.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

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
    // The local part.
    {"user@example.com", AddressFault::NoMarker, "the marker is not there", "＠"},
    {"@example.com", AddressFault::EmptyLocalPart, "nothing before the marker"},
    {".user@example.com", AddressFault::LocalPartDot, "a dot at the start of the local part"},
    {"user.@example.com", AddressFault::LocalPartDot, "a dot at its end"},
    {"us..er@example.com", AddressFault::LocalPartDot, "two dots in a row"},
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
});

TEST(AddressJudgement, EachRuleWithWhatPassesAndWhatDoesNot) {
    for (const JudgementCase& c : kCases) {
        SCOPED_TRACE(std::string(c.found) + " (" + c.why + ")");
        EXPECT_EQ(judgeAddress(c.found, c.marker).fault, c.fault);
    }
}

TEST(AddressJudgement, ADomainOfMoreThan253CharactersIsTooLong) {
    std::string domain;
    while (domain.size() < 250) {
        domain += "abcdefghi.";
    }
    EXPECT_EQ(judgeAddress("x@" + domain.substr(0, 249) + ".com", "@").fault, AddressFault::None);
    EXPECT_EQ(judgeAddress("x@" + domain.substr(0, 250) + "a.com", "@").fault, AddressFault::LongDomain);
}

TEST(AddressJudgement, GivesTheAddressesPartsAndItsRegistrableDomainInLowerCase) {
    const AddressJudgement judged = judgeAddress("Sales@Shop.Example.CO.uk", "@");
    EXPECT_EQ(judged.localPart, "Sales");
    EXPECT_EQ(judged.domain, "Shop.Example.CO.uk");
    EXPECT_EQ(judged.registrableDomain, "example.co.uk");
    const AddressJudgement fullWidth = judgeAddress("wang＠Example.cn", "＠");
    EXPECT_EQ(fullWidth.localPart, "wang");
    EXPECT_EQ(fullWidth.domain, "Example.cn");
}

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

TEST(ValidAddressFilter, KeepsTheAddressesOfTheSiteByTheirRegistrableDomain) {
    ValidAddressFilter filter("@");
    const std::optional<std::string> site = "example.co.uk";
    EXPECT_EQ(filter.admit("sales@shop.example.co.uk", site), Admission::Listed);
    EXPECT_EQ(filter.admit("info@mail.example.co.uk", site), Admission::Listed);
    EXPECT_EQ(filter.admit("info@example.co.uk", site), Admission::Listed);
    EXPECT_EQ(filter.admit("partner@other.com", site), Admission::OtherSite);
    EXPECT_EQ(filter.admit("x@other.co.uk", site), Admission::OtherSite);
    EXPECT_EQ(filter.admit("rand@0.8.5", site), Admission::Invalid);
    // A site with no registrable domain (an IP address) has no address of its own.
    EXPECT_EQ(filter.admit("ana@example.org", std::string()), Admission::OtherSite);
    EXPECT_EQ(filter.dropped().otherSite, 3U);
}

} // namespace
} // namespace lumeno
