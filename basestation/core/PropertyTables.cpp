// The three property tables, the comparison order, the modem countries and
// the secret codes.
#include "basestation/core/PropertyTables.h"

#include "basestation/core/BaseStation.h"

namespace {

// Short alias so the member-pointer parameters of the row builders below stay readable; it has no
// effect outside this file's unnamed namespace.
typedef BaseStationSettings S;

// Base builder that every other helper starts from: it sets code, kind and size and leaves all six
// member pointers null, so each helper then fills exactly one pointer and the rest stay null.
// Row(0, 0, 0) is also used directly as the end marker of the descriptor table.
constexpr PropertyDescriptor Row(PropertyCode code, uint32_t kind, uint32_t size) {
  return PropertyDescriptor{code, kind, size, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}
// Binds a four-character code to a std::string member with size 0, because text has no fixed
// width. The parameter is a reference to a five-char array, so only a literal of exactly four
// characters plus its terminator compiles; "VAU " keeps its trailing space to reach that length.
constexpr PropertyDescriptor Text(const char (&code)[5], std::string S::*member) {
  PropertyDescriptor d = Row(FourCC(code), kPropertyKindText, 0);
  d.text = member;
  return d;
}
// Same pattern for a byte-vector member: kind bytes, size 0 since the vector length varies, and
// only the bytes pointer set.
constexpr PropertyDescriptor Bytes(const char (&code)[5], std::vector<uint8_t> S::*member) {
  PropertyDescriptor d = Row(FourCC(code), kPropertyKindBytes, 0);
  d.bytes = member;
  return d;
}
// The three Scalar overloads are chosen by the member's type, so size follows it automatically: a
// uint8_t member gives 1, uint16_t gives 2, uint32_t gives 4. Changing a member's width in the
// settings struct changes the size recorded here without editing the table.
constexpr PropertyDescriptor Scalar(const char (&code)[5], uint8_t S::*member) {
  PropertyDescriptor d = Row(FourCC(code), kPropertyKindScalar, 1);
  d.u8 = member;
  return d;
}
// Two-byte variant of Scalar; only the u16 pointer is set, so code reading a size-2 row must use
// u16 and not u8 or u32.
constexpr PropertyDescriptor Scalar(const char (&code)[5], uint16_t S::*member) {
  PropertyDescriptor d = Row(FourCC(code), kPropertyKindScalar, 2);
  d.u16 = member;
  return d;
}
// Four-byte variant of Scalar; size 4 pairs with the u32 pointer.
constexpr PropertyDescriptor Scalar(const char (&code)[5], uint32_t S::*member) {
  PropertyDescriptor d = Row(FourCC(code), kPropertyKindScalar, 4);
  d.u32 = member;
  return d;
}
// Binds a code to a vector of 32-bit codes, kind code list, size 0; in the table only "feat" uses
// it.
constexpr PropertyDescriptor Codes(const char (&code)[5], std::vector<uint32_t> S::*member) {
  PropertyDescriptor d = Row(FourCC(code), kPropertyKindCodeList, 0);
  d.codes = member;
  return d;
}
// A list row carries only its code and kind: every member pointer stays null, so there is no
// settings field to read or write through this row.
constexpr PropertyDescriptor List(const char (&code)[5]) {
  return Row(FourCC(code), kPropertyKindList, 0);
}

}  // namespace

// Ends with Row(0, 0, 0), whose code 0 is what stops the scan in FindPropertyDescriptor; new rows
// must go before it. The scan returns the first row with a matching code, so codes should appear
// once. "VAU " maps to member VAU_ because the member name cannot hold a space. The List rows
// (pmTa, acTa, wdLs, snLW, snLL, prnR, evtL, Prof) have no member to bind.
const PropertyDescriptor kPropertyDescriptors[] = {
    Text("syNm", &BaseStationSettings::syNm),
    Text("syDN", &BaseStationSettings::syDN),
    Text("syPW", &BaseStationSettings::syPW),
    Text("syPR", &BaseStationSettings::syPR),
    Text("syCt", &BaseStationSettings::syCt),
    Text("syLo", &BaseStationSettings::syLo),
    Text("syDs", &BaseStationSettings::syDs),
    Text("syVs", &BaseStationSettings::syVs),
    Scalar("syFl", &BaseStationSettings::syFl),
    Scalar("syAP", &BaseStationSettings::syAP),
    Scalar("slCl", &BaseStationSettings::slCl),
    Scalar("slvl", &BaseStationSettings::slvl),
    Scalar("paFR", &BaseStationSettings::paFR),
    Text("raNm", &BaseStationSettings::raNm),
    Scalar("raCl", &BaseStationSettings::raCl),
    Scalar("raWM", &BaseStationSettings::raWM),
    Scalar("raEA", &BaseStationSettings::raEA),
    Bytes("raWE", &BaseStationSettings::raWE),
    Text("raCr", &BaseStationSettings::raCr),
    Scalar("raSk", &BaseStationSettings::raSk),
    Scalar("raKT", &BaseStationSettings::raKT),
    Scalar("raRo", &BaseStationSettings::raRo),
    Scalar("raCA", &BaseStationSettings::raCA),
    Scalar("raCh", &BaseStationSettings::raCh),
    Scalar("raDe", &BaseStationSettings::raDe),
    Scalar("raMu", &BaseStationSettings::raMu),
    Scalar("raLC", &BaseStationSettings::raLC),
    Scalar("ra1C", &BaseStationSettings::ra1C),
    Bytes("raMA", &BaseStationSettings::raMA),
    Bytes("raMO", &BaseStationSettings::raMO),
    Scalar("raDS", &BaseStationSettings::raDS),
    Scalar("raNA", &BaseStationSettings::raNA),
    Scalar("raWB", &BaseStationSettings::raWB),
    Scalar("raMd", &BaseStationSettings::raMd),
    Scalar("raPo", &BaseStationSettings::raPo),
    Scalar("raPx", &BaseStationSettings::raPx),
    Scalar("raTr", &BaseStationSettings::raTr),
    Scalar("raSt", &BaseStationSettings::raSt),
    Text("moPN", &BaseStationSettings::moPN),
    Text("moAP", &BaseStationSettings::moAP),
    Scalar("moPD", &BaseStationSettings::moPD),
    Text("moUN", &BaseStationSettings::moUN),
    Text("moPW", &BaseStationSettings::moPW),
    Scalar("moID", &BaseStationSettings::moID),
    Scalar("moCC", &BaseStationSettings::moCC),
    Scalar("moCI", &BaseStationSettings::moCI),
    Text("moVs", &BaseStationSettings::moVs),
    Scalar("moDT", &BaseStationSettings::moDT),
    Scalar("moAD", &BaseStationSettings::moAD),
    Scalar("moMP", &BaseStationSettings::moMP),
    Scalar("moMF", &BaseStationSettings::moMF),
    Scalar("pdFl", &BaseStationSettings::pdFl),
    Text("pdUN", &BaseStationSettings::pdUN),
    Text("pdPW", &BaseStationSettings::pdPW),
    Scalar("pdAR", &BaseStationSettings::pdAR),
    Scalar("pdID", &BaseStationSettings::pdID),
    Scalar("pdMC", &BaseStationSettings::pdMC),
    Text("peSN", &BaseStationSettings::peSN),
    Text("peUN", &BaseStationSettings::peUN),
    Text("pePW", &BaseStationSettings::pePW),
    Scalar("peSC", &BaseStationSettings::peSC),
    Scalar("peAC", &BaseStationSettings::peAC),
    Scalar("peID", &BaseStationSettings::peID),
    Scalar("peAO", &BaseStationSettings::peAO),
    Scalar("waCV", &BaseStationSettings::waCV),
    Scalar("waIn", &BaseStationSettings::waIn),
    Scalar("waD1", &BaseStationSettings::waD1),
    Scalar("waD2", &BaseStationSettings::waD2),
    Scalar("waD3", &BaseStationSettings::waD3),
    Scalar("waC1", &BaseStationSettings::waC1),
    Scalar("waC2", &BaseStationSettings::waC2),
    Scalar("waC3", &BaseStationSettings::waC3),
    Scalar("waIP", &BaseStationSettings::waIP),
    Scalar("waSM", &BaseStationSettings::waSM),
    Scalar("waRA", &BaseStationSettings::waRA),
    Text("waDC", &BaseStationSettings::waDC),
    Scalar("waDS", &BaseStationSettings::waDS),
    Bytes("waMA", &BaseStationSettings::waMA),
    Bytes("waMO", &BaseStationSettings::waMO),
    Text("waDN", &BaseStationSettings::waDN),
    Scalar("waNM", &BaseStationSettings::waNM),
    Scalar("waSD", &BaseStationSettings::waSD),
    Scalar("waRO", &BaseStationSettings::waRO),
    Scalar("laIP", &BaseStationSettings::laIP),
    Scalar("laSM", &BaseStationSettings::laSM),
    Bytes("laMA", &BaseStationSettings::laMA),
    Scalar("dhFl", &BaseStationSettings::dhFl),
    Scalar("dhBg", &BaseStationSettings::dhBg),
    Scalar("dhEn", &BaseStationSettings::dhEn),
    Scalar("dhSN", &BaseStationSettings::dhSN),
    Scalar("dhRo", &BaseStationSettings::dhRo),
    Scalar("dhLe", &BaseStationSettings::dhLe),
    Text("dhMg", &BaseStationSettings::dhMg),
    Text("dh95", &BaseStationSettings::dh95),
    Scalar("dhDS", &BaseStationSettings::dhDS),
    Scalar("dhDB", &BaseStationSettings::dhDB),
    Scalar("dhDE", &BaseStationSettings::dhDE),
    Scalar("dhDL", &BaseStationSettings::dhDL),
    Scalar("naFl", &BaseStationSettings::naFl),
    Scalar("naBg", &BaseStationSettings::naBg),
    Scalar("naEn", &BaseStationSettings::naEn),
    Scalar("naSN", &BaseStationSettings::naSN),
    Scalar("naRo", &BaseStationSettings::naRo),
    Scalar("naAF", &BaseStationSettings::naAF),
    Scalar("nDMZ", &BaseStationSettings::nDMZ),
    Scalar("pmPI", &BaseStationSettings::pmPI),
    Scalar("pmPS", &BaseStationSettings::pmPS),
    Scalar("pmPR", &BaseStationSettings::pmPR),
    List("pmTa"),
    Scalar("acEn", &BaseStationSettings::acEn),
    List("acTa"),
    Scalar("wdFl", &BaseStationSettings::wdFl),
    List("wdLs"),
    Scalar("raFl", &BaseStationSettings::raFl),
    Scalar("raI1", &BaseStationSettings::raI1),
    Scalar("raTm", &BaseStationSettings::raTm),
    Scalar("raAu", &BaseStationSettings::raAu),
    Scalar("raAc", &BaseStationSettings::raAc),
    Text("raSe", &BaseStationSettings::raSe),
    Scalar("raRe", &BaseStationSettings::raRe),
    Scalar("raF2", &BaseStationSettings::raF2),
    Scalar("raI2", &BaseStationSettings::raI2),
    Scalar("raT2", &BaseStationSettings::raT2),
    Scalar("raU2", &BaseStationSettings::raU2),
    Scalar("raC2", &BaseStationSettings::raC2),
    Text("raS2", &BaseStationSettings::raS2),
    Scalar("raR2", &BaseStationSettings::raR2),
    Scalar("raCi", &BaseStationSettings::raCi),
    Text("ntSV", &BaseStationSettings::ntSV),
    Scalar("snAF", &BaseStationSettings::snAF),
    List("snLW"),
    List("snLL"),
    Text("snRW", &BaseStationSettings::snRW),
    Text("snWW", &BaseStationSettings::snWW),
    Text("snRL", &BaseStationSettings::snRL),
    Text("snWL", &BaseStationSettings::snWL),
    Scalar("usbF", &BaseStationSettings::usbF),
    Text("prnI", &BaseStationSettings::prnI),
    List("prnR"),
    Scalar("cver", &BaseStationSettings::cver),
    Scalar("ctim", &BaseStationSettings::ctim),
    Scalar("LLnk", &BaseStationSettings::LLnk),
    Scalar("WLnk", &BaseStationSettings::WLnk),
    List("evtL"),
    Scalar("isAC", &BaseStationSettings::isAC),
    Scalar("maAl", &BaseStationSettings::maAl),
    Scalar("maPr", &BaseStationSettings::maPr),
    Scalar("leAc", &BaseStationSettings::leAc),
    Scalar("VAU ", &BaseStationSettings::VAU_),
    Scalar("auPr", &BaseStationSettings::auPr),
    Scalar("auJD", &BaseStationSettings::auJD),
    Text("auNN", &BaseStationSettings::auNN),
    Text("auNP", &BaseStationSettings::auNP),
    Scalar("aWan", &BaseStationSettings::aWan),
    Scalar("auRR", &BaseStationSettings::auRR),
    Scalar("fe01", &BaseStationSettings::fe01),
    Codes("feat", &BaseStationSettings::feat),
    Scalar("hw01", &BaseStationSettings::hw01),
    List("Prof"),
    Row(0, 0, 0),
};
// Array length minus one, so the end-marker row is not counted: with three real rows plus the
// marker, sizeof gives 4 elements and the count is 3.
const size_t kPropertyDescriptorCount = sizeof kPropertyDescriptors / sizeof kPropertyDescriptors[0] - 1;

// Maps a code to a small number, with rows grouped by that number from 1 to 11; the array ends
// with a {0, 0} row that stops LookupPropertyType. This number is kept apart from the descriptor
// kind, so for example Prof is a List row in the descriptor table but has 1 here while pmTa has 9;
// each table has to be edited on its own. The table also holds codes that have no descriptor, such
// as syUT or play.
const PropertyTypeRow kPropertyTypes[] = {
    {FourCC("raWE"), 1}, {FourCC("raCr"), 1}, {FourCC("raNN"), 1}, {FourCC("raGK"), 1},
    {FourCC("logm"), 1}, {FourCC("USBi"), 1}, {FourCC("evtL"), 1}, {FourCC("Prof"), 1},
    {FourCC("syNm"), 2}, {FourCC("syDN"), 2}, {FourCC("syPN"), 2}, {FourCC("syPW"), 2},
    {FourCC("syPR"), 2}, {FourCC("syGP"), 2}, {FourCC("syCt"), 2}, {FourCC("syLo"), 2},
    {FourCC("syDs"), 2}, {FourCC("syVs"), 2}, {FourCC("syVr"), 2}, {FourCC("sySN"), 2},
    {FourCC("chip"), 2}, {FourCC("card"), 2}, {FourCC("raNm"), 2}, {FourCC("raVs"), 2},
    {FourCC("wbNN"), 2}, {FourCC("wbNP"), 2}, {FourCC("moPN"), 2}, {FourCC("moAP"), 2},
    {FourCC("moUN"), 2}, {FourCC("moPW"), 2}, {FourCC("moIS"), 2}, {FourCC("moLS"), 2},
    {FourCC("moVs"), 2}, {FourCC("moFV"), 2}, {FourCC("pdUN"), 2}, {FourCC("pdPW"), 2},
    {FourCC("peSN"), 2}, {FourCC("peUN"), 2}, {FourCC("pePW"), 2}, {FourCC("waDC"), 2},
    {FourCC("waDN"), 2}, {FourCC("laDC"), 2}, {FourCC("dhMg"), 2}, {FourCC("dh95"), 2},
    {FourCC("raSe"), 2}, {FourCC("raS2"), 2}, {FourCC("ntSV"), 2}, {FourCC("ntpC"), 2},
    {FourCC("smtp"), 2}, {FourCC("slog"), 2}, {FourCC("slgC"), 2}, {FourCC("snRW"), 2},
    {FourCC("snWW"), 2}, {FourCC("snRL"), 2}, {FourCC("snWL"), 2}, {FourCC("prnI"), 2},
    {FourCC("logC"), 2}, {FourCC("emNo"), 2}, {FourCC("sonv"), 2}, {FourCC("plls"), 2},
    {FourCC("User"), 2}, {FourCC("Pass"), 2}, {FourCC("song"), 2}, {FourCC("arti"), 2},
    {FourCC("albm"), 2}, {FourCC("auNN"), 2}, {FourCC("auNP"), 2}, {FourCC("aLCP"), 2},
    {FourCC("fltr"), 2},
    {FourCC("USBs"), 3}, {FourCC("USBh"), 3}, {FourCC("USBn"), 3}, {FourCC("shfl"), 3},
    {FourCC("rept"), 3}, {FourCC("aChn"), 3},
    {FourCC("raLC"), 4}, {FourCC("raMd"), 4}, {FourCC("raPo"), 4}, {FourCC("raPx"), 4},
    {FourCC("raDt"), 4}, {FourCC("raB0"), 4}, {FourCC("raB1"), 4}, {FourCC("raB2"), 4},
    {FourCC("USBL"), 4}, {FourCC("USBR"), 4}, {FourCC("USBO"), 4}, {FourCC("sopt"), 4},
    {FourCC("auRR"), 4},
    {FourCC("syFl"), 5}, {FourCC("syAP"), 5}, {FourCC("syUT"), 5}, {FourCC("minV"), 5},
    {FourCC("memF"), 5}, {FourCC("raWM"), 5}, {FourCC("raKT"), 5}, {FourCC("raCh"), 5},
    {FourCC("raDe"), 5}, {FourCC("raMu"), 5}, {FourCC("raLO"), 5}, {FourCC("raIS"), 5},
    {FourCC("raTr"), 5}, {FourCC("raFC"), 5}, {FourCC("raMX"), 5}, {FourCC("raII"), 5},
    {FourCC("raSt"), 5}, {FourCC("wbMo"), 5}, {FourCC("moLI"), 5}, {FourCC("moID"), 5},
    {FourCC("moCC"), 5}, {FourCC("moCR"), 5}, {FourCC("moCI"), 5}, {0x006D6F4D, 5},
    {FourCC("moMP"), 5}, {FourCC("moMF"), 5}, {FourCC("pdFl"), 5}, {FourCC("pdAR"), 5},
    {FourCC("pdID"), 5}, {FourCC("pdMC"), 5}, {FourCC("peID"), 5}, {FourCC("waCV"), 5},
    {FourCC("waIn"), 5}, {FourCC("waIS"), 5}, {FourCC("waSD"), 5}, {FourCC("laCV"), 5},
    {FourCC("laIS"), 5}, {FourCC("laSD"), 5}, {FourCC("laIA"), 5}, {FourCC("dhFl"), 5},
    {FourCC("dhLe"), 5}, {FourCC("dhDL"), 5}, {FourCC("naFl"), 5}, {FourCC("naAF"), 5},
    {FourCC("wdFl"), 5}, {FourCC("raFl"), 5}, {FourCC("raTm"), 5}, {FourCC("raAu"), 5},
    {FourCC("raAc"), 5}, {FourCC("raRe"), 5}, {FourCC("raF2"), 5}, {FourCC("raT2"), 5},
    {FourCC("raU2"), 5}, {FourCC("raC2"), 5}, {FourCC("raR2"), 5}, {FourCC("slvl"), 5},
    {FourCC("slfl"), 5}, {FourCC("snAF"), 5}, {FourCC("srtA"), 5}, {FourCC("srtF"), 5},
    {FourCC("upsF"), 5}, {FourCC("usbF"), 5}, {FourCC("USBo"), 5}, {FourCC("USBb"), 5},
    {FourCC("nvVs"), 5}, {FourCC("dbRC"), 5}, {FourCC("dbug"), 5}, {FourCC("dlvl"), 5},
    {FourCC("dsps"), 5}, {FourCC("cver"), 5}, {FourCC("ctim"), 5}, {FourCC("svMd"), 5},
    {FourCC("serM"), 5}, {FourCC("serT"), 5}, {FourCC("effF"), 5}, {FourCC("LLnk"), 5},
    {FourCC("WLnk"), 5}, {FourCC("Rnfo"), 5}, {FourCC("Adet"), 5}, {FourCC("maAl"), 5},
    {FourCC("maPr"), 5}, {FourCC("leAc"), 5}, {FourCC("APID"), 5}, {FourCC("Afrc"), 5},
    {FourCC("soIP"), 5}, {FourCC("lyap"), 5}, {FourCC("volm"), 5}, {FourCC("Tcnt"), 5},
    {FourCC("Bcnt"), 5}, {FourCC("auJD"), 5}, {FourCC("aFrq"), 5}, {FourCC("anBf"), 5},
    {FourCC("fe01"), 5}, {FourCC("hw01"), 5}, {FourCC("wdel"), 5},
    {FourCC("diag"), 6}, {FourCC("paFR"), 6}, {FourCC("raCl"), 6}, {FourCC("raSk"), 6},
    {FourCC("raEA"), 6}, {FourCC("raHW"), 6}, {FourCC("raCM"), 6}, {FourCC("raRo"), 6},
    {FourCC("raCA"), 6}, {FourCC("ra1C"), 6}, {FourCC("raDS"), 6}, {FourCC("raNA"), 6},
    {FourCC("raWB"), 6}, {FourCC("raEC"), 6}, {FourCC("raIE"), 6}, {FourCC("moDT"), 6},
    {FourCC("moPD"), 6}, {FourCC("moAD"), 6}, {FourCC("peSC"), 6}, {FourCC("peAC"), 6},
    {FourCC("peAO"), 6}, {FourCC("waDS"), 6}, {FourCC("waNM"), 6}, {FourCC("waFF"), 6},
    {FourCC("waRO"), 6}, {FourCC("laDS"), 6}, {FourCC("laNA"), 6}, {FourCC("acEn"), 6},
    {FourCC("raCi"), 6}, {FourCC("prnM"), 6}, {FourCC("isAC"), 6}, {FourCC("VAU "), 6},
    {FourCC("auPr"), 6}, {FourCC("acmp"), 6}, {FourCC("aenc"), 6}, {FourCC("aWan"), 6},
    {FourCC("auMt"), 6}, {FourCC("LYCP"), 6}, {FourCC("mDNS"), 6},
    {FourCC("waD1"), 7}, {FourCC("waD2"), 7}, {FourCC("waD3"), 7}, {FourCC("waC1"), 7},
    {FourCC("waC2"), 7}, {FourCC("waC3"), 7}, {FourCC("waIP"), 7}, {FourCC("waSM"), 7},
    {FourCC("waRA"), 7}, {FourCC("laIP"), 7}, {FourCC("laSM"), 7}, {FourCC("laRA"), 7},
    {FourCC("dhBg"), 7}, {FourCC("dhEn"), 7}, {FourCC("dhSN"), 7}, {FourCC("dhRo"), 7},
    {FourCC("dhDS"), 7}, {FourCC("dhDB"), 7}, {FourCC("dhDE"), 7}, {FourCC("naBg"), 7},
    {FourCC("naEn"), 7}, {FourCC("naSN"), 7}, {FourCC("naRo"), 7}, {FourCC("nDMZ"), 7},
    {FourCC("pmPI"), 7}, {FourCC("pmPS"), 7}, {FourCC("pmPR"), 7}, {FourCC("raI1"), 7},
    {FourCC("raI2"), 7}, {FourCC("slCl"), 7},
    {FourCC("raMA"), 8}, {FourCC("raMO"), 8}, {FourCC("waMA"), 8}, {FourCC("waMO"), 8},
    {FourCC("laMA"), 8},
    {FourCC("syIn"), 9}, {FourCC("pool"), 9}, {FourCC("pmTa"), 9}, {FourCC("acTa"), 9},
    {FourCC("wdLs"), 9}, {FourCC("snLW"), 9}, {FourCC("snLL"), 9}, {FourCC("prnR"), 9},
    {FourCC("PHYS"), 9},
    {FourCC("ssSN"), 10}, {FourCC("acRB"), 10}, {FourCC("acRI"), 10}, {FourCC("acPC"), 10},
    {FourCC("acDD"), 10}, {FourCC("acPD"), 10}, {FourCC("acPG"), 10}, {FourCC("acDS"), 10},
    {FourCC("acFN"), 10}, {FourCC("acRP"), 10}, {FourCC("acRN"), 10}, {FourCC("acRF"), 10},
    {FourCC("MdmH"), 10}, {FourCC("dirf"), 10}, {FourCC("lebl"), 10}, {FourCC("lebs"), 10},
    {FourCC("invr"), 10}, {FourCC("FLSH"), 10}, {FourCC("play"), 10}, {FourCC("paus"), 10},
    {FourCC("ffwd"), 10}, {FourCC("rwnd"), 10}, {FourCC("aSta"), 10}, {FourCC("aStp"), 10},
    {FourCC("feat"), 11}, {FourCC("prop"), 11},
    {0, 0},
};
// Counts only real rows; the trailing {0, 0} marker is taken off the element count the same way as
// for the descriptors.
const size_t kPropertyTypeCount = sizeof kPropertyTypes / sizeof kPropertyTypes[0] - 1;

// Flags 2: scrambled on the wire and in files.
const PropertyRequestRow kPropertyRequestList[] = {
    {FourCC("syNm"), 2, 0}, {FourCC("syPW"), 2, 0}, {FourCC("syPR"), 2, 0}, {FourCC("syCt"), 2, 0},
    {FourCC("syLo"), 2, 0}, {FourCC("syDs"), 2, 0}, {FourCC("syVs"), 2, 0}, {FourCC("syFl"), 2, 0},
    {FourCC("syAP"), 0, 0}, {FourCC("paFR"), 0, 0}, {FourCC("raNm"), 2, 0}, {FourCC("raCl"), 0, 0},
    {FourCC("raWM"), 0, 0}, {FourCC("raEA"), 0, 0}, {FourCC("raWE"), 2, 0}, {FourCC("raCr"), 2, 0},
    {FourCC("raKT"), 0, 0}, {FourCC("raSk"), 0, 0}, {FourCC("raRo"), 0, 0}, {FourCC("raCA"), 0, 0},
    {FourCC("raCh"), 0, 0}, {FourCC("raDe"), 0, 0}, {FourCC("raMu"), 0, 0}, {FourCC("raLC"), 0, 0},
    {FourCC("ra1C"), 0, 0}, {FourCC("raMA"), 2, 0}, {FourCC("raMO"), 2, 0}, {FourCC("raDS"), 2, 0},
    {FourCC("raNA"), 0, 0}, {FourCC("raWB"), 0, 0}, {FourCC("raMd"), 0, 0}, {FourCC("raPo"), 0, 0},
    {FourCC("raPx"), 0, 0}, {FourCC("raTr"), 0, 0}, {FourCC("raSt"), 0, 0}, {FourCC("moPN"), 2, 0},
    {FourCC("moAP"), 2, 0}, {FourCC("moUN"), 2, 0}, {FourCC("moPW"), 2, 0}, {FourCC("moID"), 0, 0},
    {FourCC("moDT"), 0, 0}, {FourCC("moPD"), 0, 0}, {FourCC("moAD"), 0, 0}, {FourCC("moCC"), 2, 0},
    {FourCC("moCI"), 2, 0}, {FourCC("moVs"), 2, 0}, {FourCC("moMP"), 0, 0}, {FourCC("moMF"), 0, 0},
    {FourCC("pdFl"), 0, 0}, {FourCC("pdUN"), 2, 0}, {FourCC("pdPW"), 2, 0}, {FourCC("pdAR"), 2, 0},
    {FourCC("pdID"), 2, 0}, {FourCC("pdMC"), 2, 0}, {FourCC("peSN"), 2, 0}, {FourCC("peUN"), 2, 0},
    {FourCC("pePW"), 2, 0}, {FourCC("peSC"), 0, 0}, {FourCC("peAC"), 0, 0}, {FourCC("peID"), 0, 0},
    {FourCC("peAO"), 0, 0}, {FourCC("waCV"), 0, 0}, {FourCC("waIn"), 0, 0}, {FourCC("waD1"), 2, 0},
    {FourCC("waD2"), 2, 0}, {FourCC("waD3"), 2, 0}, {FourCC("waC1"), 2, 0}, {FourCC("waC2"), 2, 0},
    {FourCC("waC3"), 2, 0}, {FourCC("waIP"), 2, 0}, {FourCC("waSM"), 2, 0}, {FourCC("waRA"), 2, 0},
    {FourCC("waDC"), 2, 0}, {FourCC("waDS"), 2, 0}, {FourCC("waMA"), 2, 0}, {FourCC("waMO"), 2, 0},
    {FourCC("waDN"), 2, 0}, {FourCC("waNM"), 2, 0}, {FourCC("waSD"), 0, 0}, {FourCC("waRO"), 0, 0},
    {FourCC("laIP"), 2, 0}, {FourCC("laSM"), 2, 0}, {FourCC("laMA"), 2, 0}, {FourCC("dhFl"), 2, 0},
    {FourCC("dhBg"), 2, 0}, {FourCC("dhEn"), 2, 0}, {FourCC("dhSN"), 2, 0}, {FourCC("dhRo"), 2, 0},
    {FourCC("dhLe"), 2, 0}, {FourCC("dhMg"), 2, 0}, {FourCC("dh95"), 2, 0}, {FourCC("dhDS"), 2, 0},
    {FourCC("dhDB"), 2, 0}, {FourCC("dhDE"), 2, 0}, {FourCC("dhDL"), 2, 0}, {FourCC("naFl"), 2, 0},
    {FourCC("naBg"), 2, 0}, {FourCC("naEn"), 2, 0}, {FourCC("naSN"), 2, 0}, {FourCC("naRo"), 2, 0},
    {FourCC("naAF"), 2, 0}, {FourCC("nDMZ"), 2, 0}, {FourCC("pmPI"), 2, 0}, {FourCC("pmPS"), 2, 0},
    {FourCC("pmPR"), 2, 0}, {FourCC("pmTa"), 2, 0}, {FourCC("acEn"), 0, 0}, {FourCC("acTa"), 2, 0},
    {FourCC("wdFl"), 0, 0}, {FourCC("wdLs"), 2, 0}, {FourCC("raFl"), 0, 0}, {FourCC("raI1"), 2, 0},
    {FourCC("raTm"), 2, 0}, {FourCC("raAu"), 2, 0}, {FourCC("raAc"), 2, 0}, {FourCC("raSe"), 2, 0},
    {FourCC("raRe"), 2, 0}, {FourCC("raF2"), 0, 0}, {FourCC("raI2"), 2, 0}, {FourCC("raT2"), 2, 0},
    {FourCC("raU2"), 2, 0}, {FourCC("raC2"), 2, 0}, {FourCC("raS2"), 2, 0}, {FourCC("raR2"), 2, 0},
    {FourCC("raCi"), 2, 0}, {FourCC("ntSV"), 2, 0}, {FourCC("ntpC"), 2, 0}, {FourCC("slCl"), 2, 0},
    {FourCC("slvl"), 0, 0}, {FourCC("slfl"), 0, 0}, {FourCC("snAF"), 2, 0}, {FourCC("snLW"), 2, 0},
    {FourCC("snLL"), 2, 0}, {FourCC("snRW"), 2, 0}, {FourCC("snWW"), 2, 0}, {FourCC("snRL"), 2, 0},
    {FourCC("snWL"), 2, 0}, {FourCC("usbF"), 0, 0}, {FourCC("prnM"), 0, 0}, {FourCC("prnI"), 2, 0},
    {FourCC("prnR"), 2, 0}, {FourCC("cver"), 0, 0}, {FourCC("ctim"), 0, 0}, {FourCC("LLnk"), 0, 0},
    {FourCC("WLnk"), 0, 0}, {FourCC("evtL"), 2, 0}, {FourCC("isAC"), 0, 0}, {FourCC("Adet"), 0, 0},
    {FourCC("Prof"), 2, 0}, {FourCC("maAl"), 0, 0}, {FourCC("maPr"), 0, 0}, {FourCC("leAc"), 0, 0},
    {FourCC("VAU "), 0, 0}, {FourCC("auPr"), 0, 0}, {FourCC("auJD"), 0, 0}, {FourCC("auNN"), 2, 0},
    {FourCC("auNP"), 2, 0}, {FourCC("aWan"), 0, 0}, {FourCC("auRR"), 0, 0}, {FourCC("fe01"), 0, 0},
    {FourCC("feat"), 0, 0}, {FourCC("prop"), 0, 0}, {FourCC("hw01"), 0, 0},
};
// Size in bytes of the whole request list, which is the row count times sizeof one row including
// any padding, not the number of rows.
const uint32_t kPropertyRequestListSize = sizeof kPropertyRequestList;
// This list has no zero end row, so nothing is subtracted, and a loop over it must stop at this
// count rather than at a code of 0.
const uint32_t kPropertyRequestListCount = sizeof kPropertyRequestList / sizeof kPropertyRequestList[0];

// Walked in array order. It holds syUT, which has no row in kPropertyDescriptors, so
// FindPropertyDescriptor returns nullptr for it. The List codes pmTa, acTa, wdLs, snLW, snLL, prnR
// and Prof have descriptors but no member pointer. Several descriptor codes are left out, among
// them raMA, waMA, laMA, moVs, ctim, LLnk, WLnk, evtL, VAU, fe01, feat and hw01, so they take no
// part in whatever uses this order. There is no end marker.
const PropertyCode kComparedProperties[] = {
    FourCC("syNm"), FourCC("syDN"), FourCC("syPW"), FourCC("syPR"), FourCC("syCt"), FourCC("syLo"),
    FourCC("syDs"), FourCC("syVs"), FourCC("syUT"), FourCC("syFl"), FourCC("syAP"), FourCC("slCl"),
    FourCC("slvl"), FourCC("paFR"), FourCC("raNm"), FourCC("raCl"), FourCC("raWM"), FourCC("raEA"),
    FourCC("raWE"), FourCC("raCr"), FourCC("raSk"), FourCC("raKT"), FourCC("raRo"), FourCC("raCA"),
    FourCC("raCh"), FourCC("raDe"), FourCC("raMu"), FourCC("raLC"), FourCC("ra1C"), FourCC("raMO"),
    FourCC("raDS"), FourCC("raNA"), FourCC("raWB"), FourCC("raMd"), FourCC("raPo"), FourCC("raPx"),
    FourCC("raTr"), FourCC("raSt"), FourCC("moPN"), FourCC("moAP"), FourCC("moPD"), FourCC("moUN"),
    FourCC("moPW"), FourCC("moID"), FourCC("moCC"), FourCC("moCI"), FourCC("moDT"), FourCC("moAD"),
    FourCC("moMP"), FourCC("moMF"), FourCC("pdFl"), FourCC("pdUN"), FourCC("pdPW"), FourCC("pdAR"),
    FourCC("pdID"), FourCC("pdMC"), FourCC("peSN"), FourCC("peUN"), FourCC("pePW"), FourCC("peSC"),
    FourCC("peAC"), FourCC("peID"), FourCC("peAO"), FourCC("waCV"), FourCC("waIn"), FourCC("waD1"),
    FourCC("waD2"), FourCC("waD3"), FourCC("waC1"), FourCC("waC2"), FourCC("waC3"), FourCC("waIP"),
    FourCC("waSM"), FourCC("waRA"), FourCC("waDC"), FourCC("waDS"), FourCC("waMO"), FourCC("waDN"),
    FourCC("waNM"), FourCC("waSD"), FourCC("waRO"), FourCC("laIP"), FourCC("laSM"), FourCC("dhFl"),
    FourCC("dhBg"), FourCC("dhEn"), FourCC("dhSN"), FourCC("dhRo"), FourCC("dhLe"), FourCC("dhMg"),
    FourCC("dh95"), FourCC("naFl"), FourCC("naBg"), FourCC("naEn"), FourCC("naSN"), FourCC("naRo"),
    FourCC("naAF"), FourCC("nDMZ"), FourCC("pmPI"), FourCC("pmPS"), FourCC("pmPR"), FourCC("pmTa"),
    FourCC("acEn"), FourCC("acTa"), FourCC("wdFl"), FourCC("wdLs"), FourCC("raFl"), FourCC("raI1"),
    FourCC("raTm"), FourCC("raAu"), FourCC("raAc"), FourCC("raSe"), FourCC("raRe"), FourCC("raF2"),
    FourCC("raI2"), FourCC("raT2"), FourCC("raU2"), FourCC("raC2"), FourCC("raS2"), FourCC("raR2"),
    FourCC("raCi"), FourCC("ntSV"), FourCC("snAF"), FourCC("snLW"), FourCC("snLL"), FourCC("snRW"),
    FourCC("snWW"), FourCC("snRL"), FourCC("snWL"), FourCC("usbF"), FourCC("prnI"), FourCC("prnR"),
    FourCC("cver"), FourCC("isAC"), FourCC("Prof"), FourCC("maAl"), FourCC("maPr"), FourCC("leAc"),
    FourCC("auPr"), FourCC("auJD"), FourCC("auNN"), FourCC("auNP"), FourCC("aWan"), FourCC("auRR"),
};
// Plain element count; unlike the descriptor and type tables there is no marker row to subtract.
const size_t kComparedPropertyCount = sizeof kComparedProperties / sizeof kComparedProperties[0];

// Linear search of kPropertyTypes from the top. On a match it returns kNoErr and, if asked, hands
// back a pointer into the static table, which stays valid for the life of the program; e.g. "raWE"
// yields the row whose number is 1. With an unknown code it returns kPropertyTypeNotFoundErr.
StatusCode LookupPropertyType(PropertyCode code, const PropertyTypeRow** outRow) {
  // The end test comes before the comparison, so the {0, 0} marker is never matched and a lookup
  // of code 0 reports not found.
  for (const PropertyTypeRow* row = kPropertyTypes; row->code != 0; ++row) {
    if (row->code == code) {
      // outRow may be null when the caller only wants to know whether the code exists.
      if (outRow) *outRow = row;
      return kNoErr;
    }
  }
  // On failure *outRow is not written, so it keeps whatever value the caller stored there before
  // the call.
  return kPropertyTypeNotFoundErr;
}

// Returns a pointer to the first descriptor with this code, pointing into static storage, or
// nullptr when the code is unknown. Callers must check for nullptr and, for List rows, must expect
// all member pointers to be null even on success.
const PropertyDescriptor* FindPropertyDescriptor(PropertyCode code) {
  // Zero is the end marker and never a real property, so it is turned away before the scan.
  if (code == 0) return nullptr;
  // Stops at the Row(0, 0, 0) marker; with duplicate codes the earlier row always wins.
  for (const PropertyDescriptor* row = kPropertyDescriptors; row->code != 0; ++row) {
    if (row->code == code) return row;
  }
  return nullptr;
}

// True only for the fourteen codes listed below, checked by a plain scan. The set covers text
// members and also the byte-vector raWE, so code that hides or skips secrets must handle both
// kinds. It is a separate list from the flags in kPropertyRequestList and is not derived from
// them.
bool IsSecretProperty(PropertyCode code) {
  // Function-local static array, built once; it has no end marker because the range-for takes its
  // bound from the array size.
  static const PropertyCode kSecret[] = {
      FourCC("syPW"), FourCC("syPR"), FourCC("snWW"), FourCC("snRL"), FourCC("snRW"),
      FourCC("snWL"), FourCC("raWE"), FourCC("raCr"), FourCC("raS2"), FourCC("raSe"),
      FourCC("pePW"), FourCC("auNP"), FourCC("moPW"), FourCC("pdPW"),
  };
  // Exact match on the full 32-bit code; a code differing in case or in a trailing space counts as
  // a different property.
  for (PropertyCode secret : kSecret) {
    if (secret == code) return true;
  }
  return false;
}

// Rows of five ints. The first field runs from 0 to 37 in order, so for every row before the end
// the array index equals that field; row 0 is all zeros. The list ends with a row of all -1. Row
// 30 holds -1 in its second and fourth fields, so a scan that tested only one of those fields for
// -1 would stop there instead of at the real end; the first field is -1 only in the final row.
const ModemCountryRow kModemCountries[] = {
    {0, 0, 0, 0, 0},       {1, 5, 5, 40, 40},     {2, 6, 6, 1, 1},       {3, 7, 7, 16, 16},
    {4, 8, 8, 22, 22},     {5, 9, 9, 47, 47},     {6, 10, 10, 47, 47},   {7, 11, 11, 16, 16},
    {8, 12, 12, 14, 4},    {9, 13, 13, 5, 5},     {10, 14, 14, 14, 4},   {11, 15, 15, 16, 16},
    {12, 16, 16, 22, 22},  {13, 17, 17, 22, 22},  {14, 18, 18, 16, 4},   {15, 19, 19, 22, 22},
    {16, 20, 20, 16, 16},  {17, 21, 21, 8, 8},    {18, 22, 22, 43, 43},  {19, 23, 23, 47, 47},
    {20, 24, 24, 22, 22},  {21, 25, 25, 47, 47},  {22, 26, 26, 14, 4},   {23, 27, 27, 40, 48},
    {24, 28, 28, 16, 16},  {25, 29, 29, 22, 22},  {26, 30, 30, 47, 47},  {27, 31, 31, 15, 15},
    {28, 1, 1, 47, 47},    {29, 32, 32, 47, 47},  {30, -1, 33, -1, 40},  {31, 33, 34, 15, 15},
    {32, 3, 3, 14, 14},    {33, 4, 4, 15, 15},    {34, 34, 35, 47, 47},  {35, 35, 36, 22, 22},
    {36, 2, 2, 16, 16},    {37, 0, 0, 22, 22},    {-1, -1, -1, -1, -1},
};
