/*
 * Plays the business register over HTTPS for the client under test: log-in, search, company page,
 * account page and log-out. The constructor binds a handler to each path; those five look for an
 * injected fault first and, apart from the log-in, then ask for the session cookie that the log-in
 * gave out. Pages are built anew from the data members at each request, so a test can change them
 * right up to the call. A test calls configure before using the client, so that its settings lead
 * here. The client's time-outs are static state shared by all tests, shortened while an answer is
 * to be held back and restored by the destructor.
 */
#include "partners/AjpesStandIn.h"

#include "partners/WebAjpes.h"

namespace vtest
{
namespace
{
using Reply = HttpsStandIn::Reply;
using Request = HttpsStandIn::Request;

Reply htmlPage (int status, const std::string& text)
{
    return { status, "<html><head><title>" + text + "</title></head><body><h1>" + text + "</h1></body></html>" };
}

// Compares the key only at the start of each parameter, so a key that merely ends another one is
// not mistaken for it. With s=1&e=5 and key e, the first round ends at 3 without a match, the
// second starts at 4 and returns "5". The value comes back still percent-encoded, and a missing
// key gives an empty string.
std::string queryValue (const std::string& query, const std::string& key)
{
    const auto prefix = key + "=";
    size_t start = 0;
    // After the last parameter start becomes size + 1 and the loop ends. Going further would make
    // compare throw, as it accepts a position up to size at most.
    while (start <= query.size())
    {
        const auto end = std::min (query.find ('&', start), query.size());
        if (query.compare (start, prefix.size(), prefix) == 0)
            return query.substr (start + prefix.size(), end - start - prefix.size());
        start = end + 1;
    }
    return {};
}
} // namespace

AjpesStandIn::AjpesStandIn()
{
    // The handlers capture this and read user, password and page data when a request arrives, not
    // when they are registered.
    web.handle ("POST", kLogin, [this] (const Request& r) -> Reply {
        if (auto fault = faultReply (kLogin); fault.status != 0)
        {
            // A redirect still carries the session of a right log-in, as the register's start page does.
            if (fault.status == 302 && r.formField ("uporabnik") == user && r.formField ("geslo") == password)
                fault.headers.push_back ({ "Set-Cookie", sessionCookieName + "=" + sessionCookieValue + "; path=/" });
            return fault;
        }
        if (r.query != "method=checkuser")
            return htmlPage (400, "Unknown method");
        // A refusal has status 200 and no cookie, so the status alone does not tell it from
        // success. A client that goes on regardless gets 403 from the next page.
        if (r.formField ("uporabnik") != user || r.formField ("geslo") != password)
            return { 200, "<html><body><p>Napačno uporabniško ime ali geslo</p></body></html>" };
        Reply ok { 200, "<html><body><p>OK</p></body></html>" };
        ok.headers.push_back ({ "Set-Cookie", sessionCookieName + "=" + sessionCookieValue + "; path=/" });
        return ok;
    });

    // Target of the redirect fault. It answers 403 unless the client carries along the cookie it
    // was given with the redirect.
    web.handle ("GET", kStart, [this] (const Request& r) -> Reply {
        return hasSession (r) ? Reply { 200, "<html><body><p>Dobrodošli</p></body></html>" } : htmlPage (403, "Forbidden");
    });
    // Target of the other redirect fault: it fails with or without a session, so following the
    // redirect ends in 500.
    web.handle ("GET", kBroken, [] (const Request&) { return htmlPage (500, "Internal Server Error"); });

    web.handle ("GET", kSearch, [this] (const Request& r) -> Reply {
        if (auto fault = faultReply (kSearch); fault.status != 0)
            return fault;
        return hasSession (r) ? Reply { 200, searchPage() } : htmlPage (403, "Forbidden");
    });
    web.handle ("GET", kCompany, [this] (const Request& r) -> Reply {
        if (auto fault = faultReply (kCompany); fault.status != 0)
            return fault;
        return hasSession (r) ? Reply { 200, companyPage() } : htmlPage (403, "Forbidden");
    });
    // The accounts shown depend on the registration number in the query, unlike the company page,
    // which is the same for whichever id is asked.
    web.handle ("GET", kAccounts, [this] (const Request& r) -> Reply {
        if (auto fault = faultReply (kAccounts); fault.status != 0)
            return fault;
        return hasSession (r) ? Reply { 200, accountPage (queryValue (r.query, "RtrFilter_Maticna")) }
                              : htmlPage (403, "Forbidden");
    });
    // Logging out needs a session but does not end it here: the cookie value is fixed and would
    // still be accepted afterwards.
    web.handle ("GET", kLogout, [this] (const Request& r) -> Reply {
        if (auto fault = faultReply (kLogout); fault.status != 0)
            return fault;
        return hasSession (r) ? Reply { 200, "<html><body><p>Odjava uspela</p></body></html>" } : htmlPage (403, "Forbidden");
    });
}

AjpesStandIn::~AjpesStandIn()
{
    // A test may end with the transfer time-out still shortened, and being static it would carry
    // over into the next one.
    WebAjpes::setTimeOuts (WebAjpes::kConnectTimeOutMs, WebAjpes::kTransferTimeOutMs);
}

void AjpesStandIn::shortenNextTransfer()
{
    WebAjpes::setTimeOuts (WebAjpes::kConnectTimeOutMs, kHeldTransferMs);
}

// User and password are copied as they are now. A test that changes the member afterwards leaves
// the client with the old value, which is how a refused log-in is arranged.
void AjpesStandIn::configure (juce::PropertiesFile& settings, const juce::File& replyFolder) const
{
    settings.setValue ("ajpes_url", web.url());
    settings.setValue ("trusted_certificates_file", web.certificateFile().getFullPathName());
    settings.setValue ("xml_ajpes_reply_dir", replyFolder.getFullPathName());
    settings.setValue ("ajpes_username", juce::String::fromUTF8 (user.c_str()));
    settings.setValue ("ajpes_password", juce::String::fromUTF8 (password.c_str()));
}

void AjpesStandIn::inject (const std::string& path, Fault fault)
{
    // The map is also read by faultReply while requests are being answered, hence the lock. A
    // fault is not used up by a request: it stays on its path until another is set, and
    // Fault::none lifts it.
    std::lock_guard<std::mutex> lock (mutex);
    faults[path] = fault;
}

std::vector<HttpsStandIn::Request> AjpesStandIn::requestsTo (const std::string& path) const
{
    std::vector<HttpsStandIn::Request> out;
    for (auto& r : web.requests())
        if (r.path == path)
            out.push_back (r);
    return out;
}

// Gives the reply that replaces the normal page, or status 0 when the path has no fault. It also
// sets the client's time-outs, so each handler that can fail has to call it before anything else.
Reply AjpesStandIn::faultReply (const std::string& path)
{
    Fault fault = Fault::none;
    bool holding = false;
    {
        std::lock_guard<std::mutex> lock (mutex);
        if (auto it = faults.find (path); it != faults.end())
            fault = it->second;
        // Looks at all paths, since the shortening has to be done by the answer before the held
        // one. With a hold on the search, the log-in's answer shortens the time-out, the search
        // then runs under it, and the search's own request restores the normal value for what
        // follows.
        for (auto& [p, f] : faults)
            holding = holding || f == Fault::hold;
    }
    // The client is waiting for this answer, so whatever is set now counts from its next transfer.
    if (fault == Fault::hold)
        WebAjpes::setTimeOuts (WebAjpes::kConnectTimeOutMs, WebAjpes::kTransferTimeOutMs);
    else if (holding)
        shortenNextTransfer();
    switch (fault)
    {
        case Fault::none: break;
        case Fault::error500: return htmlPage (500, "Internal Server Error");
        case Fault::error404: return htmlPage (404, "Not Found");
        case Fault::redirect: return { 302, "", "text/html", { { "Location", kStart } } };
        case Fault::redirectToError: return { 302, "", "text/html", { { "Location", kBroken } } };
        case Fault::hold:
        {
            // The answer is complete but comes after 20 seconds, so the client meets a late reply
            // and not a broken one.
            Reply late = htmlPage (200, "Prepozno");
            late.holdMs = 20000;
            return late;
        }
        case Fault::unreadable: return { 200, "" };
    }
    return { 0 };
}

// An absent cookie and a wrong one count the same; only the exact value lets a request through.
bool AjpesStandIn::hasSession (const Request& r) const
{
    return r.cookie (sessionCookieName) == sessionCookieValue;
}

std::string AjpesStandIn::searchPage() const
{
    std::string rows;
    for (auto& h : hits)
    {
        // The ampersand is written as an entity, as HTML asks for in an attribute, so the client
        // has to resolve it before using the link.
        const auto link = "<a href=\"podjetje.asp?s=1&amp;e=" + h.maticna + "\">" + h.ime + "</a>";
        // Here the link moves behind the other cells while the header row stays the same. The page
        // then has links in its table but none in the first column.
        if (h.linkInLastCell)
            rows += "<tr><td>" + h.kratkoIme + "</td>\n<td>" + h.naslov + "</td>\n<td>" + h.maticna + "</td>\n<td>"
                    + h.davcna + "</td>\n<td>" + link + "</td></tr>\n";
        else
            rows += "<tr><td>" + link + "</td>\n<td>" + h.kratkoIme + "</td>\n<td>" + h.naslov + "</td>\n<td>" + h.maticna
                    + "</td>\n<td>" + h.davcna + "</td></tr>\n";
    }
    const std::string head = "<thead><tr><th>Naziv</th>\n<th>Kratko ime</th>\n<th>Naslov</th>\n<th>Matična</th>\n"
                             "<th>Davčna</th></tr></thead>\n";
    // Without the tbody tags the rows stand directly in the table, so both forms of the page can
    // be tried on the reader.
    const auto body = tbody ? "<tbody>\n" + rows + "</tbody>\n" : rows;
    // The link back to the search stands outside the table and is there even without hits, so a
    // reader that took just any link would report a false one.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Rezultati iskanja</title></head><body>\n"
           "<p><a href=\"/prs/\">Nazaj na iskanje</a></p>\n<table class=\"table\">\n"
           + head + body + "</table>\n</body></html>\n";
}

std::string AjpesStandIn::companyPage() const
{
    // An unknown company still gets status 200; only the missing form-gray-print block shows that
    // there is nothing to read.
    if (! companyBlocks)
        return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Podjetje</title></head><body>\n"
               "<div class=\"row\"><div class=\"col-sm-12\">Subjekt ni najden</div></div>\n</body></html>\n";
    // Four cells without a label and value stand ahead of the pairs, so a reader cannot simply
    // pair up the cells from the top of the block.
    std::string blocks = "<div class=\"col-sm-12\">Poslovni register Slovenije</div>\n"
                         "<div class=\"col-sm-6\">Izpis</div>\n<div class=\"col-sm-6\">Podatki o subjektu</div>\n"
                         "<div class=\"col-sm-12\">Stanje na dan</div>\n";
    for (auto& [label, value] : companyPairs)
        blocks += "<div class=\"col-sm-4 label\">" + label + "</div>\n<div class=\"col-sm-8\">" + value + "</div>\n";
    // A second block of the same class follows with one more pair, which must not end up among the
    // company's data.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Podjetje</title></head><body>\n"
           "<div class=\"row\"><div class=\"col-sm-12\">Glava</div></div>\n"
           "<div class=\"row form-gray-print\">\n" + blocks + "</div>\n"
           "<div class=\"row form-gray-print\"><div class=\"col-sm-4\">Drugi blok</div>"
           "<div class=\"col-sm-8\">se ne bere</div></div>\n</body></html>\n";
}

std::string AjpesStandIn::accountPage (const std::string& maticna) const
{
    std::string links;
    // A number without accounts gives a normal page with an empty table, not an error.
    if (auto it = accounts.find (maticna); it != accounts.end())
    {
        int id = 1;
        for (auto& text : it->second)
            links += "<tr><td><a href=\"Podrobnosti.aspx?id=" + std::to_string (id++) + "\">" + text + "</a></td>\n"
                     "<td>odprt</td></tr>\n";
    }
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>eRTR</title></head><body>\n"
           "<table><tbody>\n" + links + "</tbody></table>\n</body></html>\n";
}

// The registration number ties the three lists together: the hit's link carries it, and the
// account page is looked up by it, so it has to be changed in all of them at once. Name and
// address in the hit differ from those on the company page, which lets a test tell where a field
// came from.
void AjpesStandIn::serveOneCompany()
{
    hits = { { "5012345000", "VINSKA KLET GORIČKO, d.o.o.", "VINSKA KLET GORIČKO", "Dunajska cesta 5, 1000 Ljubljana",
               "SI12345679" } };
    companyPairs = { { "Matična številka", "5012345000" },
                     { "Davčna številka", "SI 12345679" },
                     { "Popolno ime", "VINSKA KLET GORIČKO, proizvodnja in prodaja vina, d.o.o." },
                     { "Kratko ime", "VINSKA KLET GORIČKO d.o.o." },
                     { "Pravnoorganizacijska oblika", "družba z omejeno odgovornostjo" },
                     { "Naslov", "Vrh, Gorska pot 12A, 3230 Kraj" } };
    // The accounts are spelled in different ways and one is there twice, to exercise the client's
    // clean-up and to show that repeats are kept.
    accounts = { { "5012345000", { "SI56 1910 0000 0123 438", "si50-0510-0801-2345-678", "SI56 1910 0000 0123 438" } } };
}
} // namespace vtest
