#include "monitor/core/serial_text.h"

#include "base/pascal.h"

namespace vx {

std::string VezmiRiadok(std::string& s) {
    int p = Pos("\n", s);
    if (p == 0) return std::string();
    std::string line = Copy(s, 1, p - 2);
    Delete(s, 1, p);
    return line;
}

void VymazZaciatok(std::string& s, int n) { Delete(s, 1, n); }

void NastavZnak(std::string& s, int i, char c) {
    if (i >= 1 && i <= static_cast<int>(s.size())) s[static_cast<size_t>(i - 1)] = c;
}

bool ZacinaCislicou(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

std::string CisloAleboAnonym(const std::string& s) { return ZacinaCislicou(s) ? s : "anonymous"; }

int PocetVyskytov(const std::string& sub, const std::string& s) {
    std::string rest = s;
    int count = 0;
    for (;;) {
        int p = Pos(sub, rest);
        if (p == 0) return count;
        ++count;
        Delete(rest, 1, p + static_cast<int>(sub.size()));
    }
}

std::string_view BezMedzier(std::string_view r) {
    while (!r.empty() && (r.front() == ' ' || r.front() == '\t')) r.remove_prefix(1);
    while (!r.empty() && (r.back() == ' ' || r.back() == '\t')) r.remove_suffix(1);
    return r;
}

bool JeNevyziadanyKod(std::string_view r) {
    r = BezMedzier(r);
    for (std::string_view kod : {"RING", "NO CARRIER", "BUSY", "NO DIALTONE", "NO DIAL TONE", "NO ANSWER", "CONNECT"}) {
        if (r == kod) return true;
        // The port or the ring's kind after "RING", the rate after "CONNECT".
        if ((kod == "RING" || kod == "CONNECT") && r.size() > kod.size() && r.compare(0, kod.size(), kod) == 0 &&
            r[kod.size()] == ' ')
            return true;
    }
    return false;
}

void VynechajNevyziadane(std::string& s) {
    // A code comes as CR LF, the code, CR LF. Its leading CR LF goes with it
    // where a line break stays without it (the line before it ended, or one
    // follows it); otherwise that CR LF is the end of the line before it.
    auto zlom = [&s](size_t i) { return i + 2 <= s.size() && s[i] == '\r' && s[i + 1] == '\n'; };
    size_t i = 0;  // where a line begins
    for (;;) {
        const size_t e = s.find("\r\n", i);
        if (e == std::string::npos) return;  // a last line without its end stays
        if (!JeNevyziadanyKod(std::string_view(s).substr(i, e - i))) {
            i = e + 2;
            continue;
        }
        size_t od = i;
        if (i >= 2) {
            const bool predTym = i == 2 || (i >= 4 && zlom(i - 4));
            const bool zaTym = e + 2 == s.size() || zlom(e + 2);
            if (predTym || zaTym) od = i - 2;
        }
        s.erase(od, e + 2 - od);
        // On from the beginning of the line that now holds od.
        const size_t k = od < 2 ? std::string::npos : s.rfind("\r\n", od - 2);
        i = k == std::string::npos ? 0 : k + 2;
    }
}

std::string CasNaMinutu(const std::string& hhmm, const DateTime& now) {
    std::string cas = FormatTime(now);
    if (hhmm == Copy(cas, 1, 5)) return cas;
    return hhmm + ":00";
}

}  // namespace vx
