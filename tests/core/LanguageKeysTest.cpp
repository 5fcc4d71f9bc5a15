// Every text the code translates must have a line in each of the three language files, or the
// key itself would show on screen in that language.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
// Keys the code builds or looks up without a TRANS literal; each needs its line as well.
const char* const kComposedKeys[] = {
    "decimalna_vejica",
    // the rule and the four forms of the counted words
    "plural_rule", "stevec_steklenica_1", "stevec_steklenica_2", "stevec_steklenica_3", "stevec_steklenica_5",
    "stevec_kos_1", "stevec_kos_2", "stevec_kos_3", "stevec_kos_5",
    "language_combo_2", "language_combo_3", "language_combo_4",
    // business-register hit headers and the look-up texts the party editor shows translated
    "ajpes_ime", "ajpes_kratko_ime", "ajpes_naslov", "ajpes_maticna", "ajpes_davcna",
    "Error: Sending the message to Ajpes server failed!", "Cannot initialize CURL!",
    "Error: unable to create new XPath context", "Error: the setting xml_ajpes_reply_dir is empty!",
    "Error: the setting xml_ajpes_reply_dir must name its folder with the full path:",
    // why a register transfer failed, as the exceptions carry it after the transfer text
    "ajpes_reason_not_https", "ajpes_reason_bad_address", "ajpes_reason_timeout", "ajpes_reason_no_host",
    "ajpes_reason_no_connection", "ajpes_reason_tls", "ajpes_reason_broken", "ajpes_reason_too_large",
    "ajpes_reason_redirects", "ajpes_reason_other_host", "ajpes_reason_http", "ajpes_reason_transfer",
    "ajpes_reason_folder_refused", "ajpes_reason_cookie_refused",
    "tipstranke0", "tipstranke1", "tipstranke2", "tipstranke3", "tipstranke4",
    "ddv_opis", "ddv_stopnja", "ddv_tip",
    // the cash-register sales report's headers and statistic labels
    "cashreport_oznakapp", "cashreport_Blagajna", "cashreport_Leto", "cashreport_Zaporedna", "cashreport_oznakaracuna", "cashreport_Dobavnica", "cashreport_Datum", "cashreport_DatumOpr", "cashreport_Rok", "cashreport_datumprejeto", "cashreport_Avtor", "cashreport_Kupec", "cashreport_Naslov", "cashreport_Dostava", "cashreport_Placilo", "cashreport_Popust", "cashreport_DDV", "cashreport_Znesek", "cashreport_Skupaj", "cashreport_Placano", "cashreport_DatumPlacila", "cashreport_sklic", "cashreport_kopija",
    "cashreport_stats_oznakapp", "cashreport_stats_DDV", "cashreport_stats_Znesek", "cashreport_stats_Skupaj", "cashreport_stats_Placano",
    // the VAT-by-rate tables' headers and the tax files' envelope line
    "racuniddv_Stopnja", "racuniddv_Osnova", "racuniddv_Znesek", "nzapisov_ddv_report",
    "ddv_tip_0", "ddv_tip_1", "ddv_tip_2", "ddv_tip_3", "ddv_tip_4", "ddv_tip_5", "ddv_tip_6", "ddv_tip_7",
    // the model register's headers and the row names the cellar forms give the grade and model choosers
    "model_oznaka", "model_volumen", "model_enota", "Kvaliteta", "Steklenica",
    // the journal's details text puts these into its SQL; the wine journal's headers
    "log_trgatev: ", "log_l", "log_v posodi ", "log_v kleti ", "log_sladkanje", "log_ciscenje", "log_kvasovke",
    "log_encimi", "log_zascita", "log_filtracija", "log_korekcija", "log_stabilizacija", "log_maceracija",
    "log_na_kolicino", "log_dokument ", "log_kupec ", "log_konsignator ", "log_dobavitelj ", "log_kos ",
    "log_v skladisce ", "log_iz skladisca ", "log_pretok: ", "log_v posodo ", "log_v klet ", "log_iz posode ",
    "log_iz kleti ", "log_letnik: ", "log_parcela: ", "log_prepakiranje_artikel_prej", "log_prepakiranje_artikel_po",
    "log_prepakiranje_serija_prej", "log_prepakiranje_serija_po", "log_kalo: ", "log_kalo_opomba", "log_prenosposode",
    "log_tipizacija", "Opomin title", "log_opomin_za_racune", "log_Analiza vina", "log_Analiza_odlocba",
    "dnevnikvino_datum", "dnevnikvino_ime", "dnevnikvino_opomba", "dnevnikvino_vindor",
    // the article stock report and the article browsers: headers and statistic labels
    "porocilozalogartiklov_artikelime", "porocilozalogartiklov_skladisceime", "porocilozalogartiklov_lastnik", "porocilozalogartiklov_serija", "porocilozalogartiklov_steklenica", "porocilozalogartiklov_kvaliteta", "porocilozalogartiklov_volumen", "porocilozalogartiklov_stevilo", "porocilozalogartiklov_hid", "porocilozalogartiklov_stats_artikelime", "porocilozalogartiklov_stats_volumen", "porocilozalogartiklov_stats_stevilo", "porocilozalogartiklov_naslov_porocila", "porocilozalogartiklov_naslov_porocila_enoskladisce", "pregledbazeartikel_ime", "pregledbazeartikel_datumkreiranja", "pregledbazeartikel_cena", "pregledbazeartikel_skime", "pregledbazeartikel_stevilo", "pregledbazeartikel_serijalabel", "pregledbazeartikel_stats_ime", "pregledbazeartikel_stats_stevilo", "pregledbazeartikel_p_rtip", "pregledbazeartikel_p_oznaka", "pregledbazeartikel_p_kupec", "pregledbazeartikel_p_datum", "pregledbazeartikel_p_stevilo", "pregledbazeartikel_p_cena", "pregledbazeartikel_p_znesek", "pregledbazeartikel_p_ddv", "pregledbazeartikel_p_skupaj", "pregledbazeartikel_p_stats_oznaka", "pregledbazeartikel_p_stats_stevilo", "pregledbazeartikel_p_stats_znesek", "pregledbazeartikel_p_stats_ddv", "pregledbazeartikel_p_stats_skupaj", "racunpregled_nidoloceno", "racunpregled_steklenica",
    // the wine stock and FADN reports: headers and statistic labels
    "porocilozalogvina_posodaoznaka", "porocilozalogvina_kletime", "porocilozalogvina_tipizacija", "porocilozalogvina_tip", "porocilozalogvina_letnik", "porocilozalogvina_count", "porocilozalogvina_volumen", "porocilozalogvina_posodaid", "porocilozalogvina_stats_posodaoznaka", "porocilozalogvina_stats_volumen",
    "porocilofadnvino__rownumber_", "porocilofadnvino_gid", "porocilofadnvino_datum", "porocilofadnvino_opravilo", "porocilofadnvino_vindor", "porocilofadnvino_oznaka", "porocilofadnvino_vrstavina", "porocilofadnvino_em", "porocilofadnvino_zacetno", "porocilofadnvino_pridelano", "porocilofadnvino_prodano", "porocilofadnvino_turisticna", "porocilofadnvino_poraba", "porocilofadnvino_pokrmljeno", "porocilofadnvino_predelava", "porocilofadnvino_seme", "porocilofadnvino_kalo", "porocilofadnvino_koncno", "porocilofadnvino_stats_oznaka", "porocilofadnvino_stats_pridelano", "porocilofadnvino_stats_prodano", "porocilofadnvino_stats_turisticna", "porocilofadnvino_stats_poraba", "porocilofadnvino_stats_pokrmljeno", "porocilofadnvino_stats_predelava", "porocilofadnvino_stats_seme", "porocilofadnvino_stats_kalo",
    "porocilofadndenar__rownumber_", "porocilofadndenar_rtip", "porocilofadndenar_oznaka", "porocilofadndenar_datum", "porocilofadndenar_opis", "porocilofadndenar_vrstavina", "porocilofadndenar_ddv", "porocilofadndenar_kolicina", "porocilofadndenar_em", "porocilofadndenar_prejemek", "porocilofadndenar_izdatek", "porocilofadndenar_razlika", "porocilofadndenar_dejavnost", "porocilofadndenar_stats_oznaka", "porocilofadndenar_stats_prejemek", "porocilofadndenar_stats_izdatek", "porocilofadndenar_stats_razlika",
    // the cellar dialogs' texts with letters beyond ASCII, translated from their UTF-8 form
    " \xc5\xbe" "e obstaja!", "\xc5\xbe" "e obstaja! Posode s to oznako ne morete prestaviti v izbrano klet.",
    "Posoda mora imeti prostornino ve\xc4\x8d" "jo od 0!",
    // the agent kinds' tick boxes, the treatment kinds' rows and failure texts, the analysis rows,
    // and the headers of the parcel, agent and analysis browsers
    "tipsredstvo0", "tipsredstvo1", "tipsredstvo2", "tipsredstvo3", "tipsredstvo4",
    "tipsredstvo5", "tipsredstvo6", "tipsredstvo7", "tipsredstvo8", "tipsredstvo9",
    "sladkanje_sredstvo", "sladkanje_kolicina", "sladkanje_napakainsert",
    "ciscenje_sredstvo", "ciscenje_kolicina", "ciscenje_napakainsert",
    "kvasovke_sredstvo", "kvasovke_kolicina", "kvasovke_napakainsert",
    "encimi_sredstvo", "encimi_kolicina", "encimi_napakainsert",
    "zascita_sredstvo", "zascita_kolicina", "zascita_napakainsert",
    "filtracija_sredstvo", "filtracija_opis", "filtracija_napakainsert",
    "korekcija_sredstvo", "korekcija_kolicina", "korekcija_napakainsert",
    "stabilizacija_sredstvo", "stabilizacija_kolicina", "stabilizacija_napakainsert",
    "maceracija_sredstvo", "maceracija_kolicina", "maceracija_opis", "maceracija_napakainsert",
    "analiza_gostota", "analiza_alkohol", "analiza_salkohol", "analiza_ekstrakt", "analiza_rsladkor",
    "analiza_ekstraktbs", "analiza_skis", "analiza_hkis", "analiza_nkis", "analiza_ph", "analiza_prosto",
    "analiza_szveplo", "analiza_pepel", "analiza_datum", "analiza_vino", "analiza_posoda", "Analize",
    "parcela_vnaslov", "parcela_drzavaime", "parcela_drzavakratica", "parcela_drzavaeu", "Parcela",
    // the batch register's, the batch composition's and the batch history's headers
    "serija_oznaka", "serija_letnik", "serija_stevilo", "serija_sorta", "serija_model", "serija_kvaliteta",
    "pregledbazekompozicija_sorta", "pregledbazekompozicija_vletnik", "pregledbazekompozicija_parcela",
    "pregledbazekompozicija_vinogradnik", "pregledbazekompozicija_razmerje", "pregledbazekompozicija_volumen",
    "pregledbazekompozicija_serija", "pregledbazekompozicija_seletnik", "pregledbazekompozicija_model",
    "pregledbazekompozicija_modelvolumen", "pregledbazekompozicija_datumpolnjenja", "pregledbazekompozicija_steviloserije",
    "pregledbazekompozicija_posoda", "pregledbazekompozicija_klet",
    "dnevnikserija_datum", "dnevnikserija_ime", "dnevnikserija_opomba", "dnevnikserija_vindor",
    // the bill-of-materials browser's headers and statistics, and the refusals of its line editor
    "pregledbazekosovnica_ime", "pregledbazekosovnica_datumkreiranja", "pregledbazekosovnica_cena",
    "pregledbazekosovnica_stevilo", "pregledbazekosovnica_cenaskupaj", "pregledbazekosovnica_stats_ime",
    "pregledbazekosovnica_stats_stevilo", "pregledbazekosovnica_stats_cenaskupaj",
    "Artikel ni podan", "kosovnica_add_not_drugo", "Artikel je enak parentu", "Kolicina artikla ni podana!",
    "Kolicina polizdelkov prevelika", "Napaka pri vnasanju kosovnice v hrambo",
    // the document windows' choosers: "RacunStatus_" + every shipped status name and the two payment
    // states, "NP_" and "ND_" + every shipped payment and delivery method
    "RacunStatus_nov", "RacunStatus_zaklenjen", "RacunStatus_storno", "RacunStatus_izdan", "RacunStatus_potrjen",
    "RacunStatus_\xc4\x8d" "aka potrditev", "RacunStatus_delno pla\xc4\x8d" "an",
    "RacunStatus_delno pla\xc4\x8d" "an, \xc4\x8d" "aka potrditev", "RacunStatus_pla\xc4\x8d" "an",
    "RacunStatus_pla\xc4\x8d" "an, \xc4\x8d" "aka potrditev", "RacunStatus_paid", "RacunStatus_partially paid",
    "NP_Cek", "NP_Gotovina", "NP_Kartica", "NP_Ziro", "NP_TRR", "NP_ERacun", "NP_Kompenzacija",
    "ND_Posta", "ND_Kurir", "ND_Prevoznik", "ND_Dostava", "ND_Osebni prevzem",
    // the bank statement import's refusals and counts, and the statement and transaction browsers' headers
    "Error in Xml file BankStatement", "Missing BkToCstmrStmt or Stmt", "IBAN ne obstaja!", "Napacen znesek: ",
    "Izpiska ni bilo mogoce zapisati", "Cannot retrieve bizpisek ID from database!", "Missing Ntry",
    "ImportBank", "ImportBank_getting", "ImportBank_preparing", "ImportBank_canceled", "ImportBank_ok",
    "ImportBank_novih", "ImportBank_zeobstaja", "Manjka znesek", "Napacen datum: ", "Napacna smer (CdtDbtInd): ", "ImportBank_postavka",
    "another workstation is saving; try again", "Cannot write transakcija to databse",
    "bizpisek_oznaka", "bizpisek_datum", "bizpisek_datumuvoza", "bizpisek_stranka", "bizpisek_iban", "bizpisek_banka",
    "bizpisek_swift", "transakcija_nosilec", "transakcija_oznaka", "transakcija_datum", "transakcija_sklic",
    "transakcija_racun", "transakcija_bizpisek", "transakcija_iban", "transakcija_swift", "transakcija_dobro",
    "transakcija_breme",
    // a folder the program writes to that cannot be made, named in the message; a file the disk did not take
    "Cannot create the folder:", "the file could not be written:",
    // why a tax export could not be written
    "no CP1250 converter", "export not written", "envelope not written", "export not renamed",
    "envelope not renamed", "old envelope not removed", "group envelope not written",
    // the document window's hint on how its VAT is rounded, by the document's method
    "metoda_hint_0", "metoda_hint_1", "metoda_hint_2",
    // the fiscal messages' exception texts and the journal texts their failures leave
    "p12_file not set", "unable to open p12_file", "Cannot read private key.", "Cannot write private key.", "Cannot read public key.", "Cannot write public key.", "Error in loading the electronic signature library!", "Error: xmlsec initialization failed.", "Error: loaded xmlsec library version is not compatible.", "Error: xmlsec-crypto initialization failed.", "Error: Cannot sign outgoing message!", "Error: Cannot sign outgoing message", "NO Id in BPR", "Error: signature failed", "Cannot write to signed output file.", "Error: Sending the message to Furs server failed!", "Error: Signature of reply from Furs server is INVALID!", "Error: Cannot check signature!", "Error: signature verify", "Error: NO Id in BPR", "Error: NO Name for id attribute", "Error: signature does not cover the reply", "Error in reply from Furs server!", "error getting xml from file: no response element", "Error: A message to Furs server cannot be sent inside a database transaction!", "Error: storing the verified reply failed", "Error: Storing the verified reply from Furs server failed!", "Error: The reply from Furs server cannot be saved!",
    // why a fiscal exchange failed, as the exceptions carry it after the text every caller shows
    "furs_reason_not_https", "furs_reason_timeout", "furs_reason_no_host", "furs_reason_no_connection", "furs_reason_tls",
    "furs_reason_broken", "furs_reason_too_large", "furs_reason_http", "furs_reason_transfer", "furs_reason_refused",
    "furs_reason_unreadable", "furs_reason_not_an_answer", "furs_reason_bad_values", "furs_reason_unproven", "furs_reason_no_ca",
    "furs_reason_signer_untrusted", "furs_reason_signer_not_for_signing", "furs_reason_signer_other",
    "furs_reason_signer_expected", "furs_reason_signer_setting",
    "furs_reason_no_message",
    "furs_reason_tls_ca_file", "furs_reason_server_untrusted",
    // why a waiting invoice is not sent again, and the claim another workstation holds
    "furs_reason_request_damaged", "furs_reason_request_damaged_todo", "furs_reason_request_doctype",
    "furs_reason_request_structure", "furs_reason_no_schema", "furs_reason_other_taxpayer", "furs_reason_certificate_taxpayer",
    "furs_reason_choose_certificate", "furs_reason_not_rebuilt", "furs_reason_no_issue_time", "furs_reason_zoi_differs",
    "furs_reason_send_from", "furs_reason_send_from_end", "furs_reason_send_from_issuing",
    "Error: the invoice is being sent from another workstation",
    // a message folder another user could rearrange; why the company's certificate may not sign
    "furs_reason_folder_refused", "The company's certificate cannot be used!", "cert_reason_not_yet_valid", "cert_reason_expired",
    "cert_reason_other_ca", "cert_reason_configured_ca", "cert_reason_ca_unreadable", "cert_reason_ca_not_set",
    "cert_reason_no_tax_number", "cert_reason_other_taxpayer", "cert_reason_company_taxpayer", "cert_reason_choose",
    "cert_reason_company_no_tax_number", "cert_reason_is_ca", "cert_reason_not_for_signing", "cert_reason_not_for_signing_fiscal",
    "cert_reason_not_for_client", "cert_reason_tax_number_form", "cert_reason_tax_number_form_fiscal", "cert_reason_ca_unusable",
    // a setting a fiscal message cannot be made without, what it stops, and where it is set
    "signing_company_not_chosen", "signing_certificate_not_chosen", "signing_certificate_unreadable", "signing_password_wrong",
    "signing_ca_unreadable", "signing_stops_invoice", "signing_stops_premise",
    // a kept reply that may not be read, and a file of trusted certificates another could have put there
    "Error: The reply kept from the last exchange cannot be read!", "furs_reason_kept_reply_unreadable", "furs_reason_kept_reply_todo",
    "Error: The reply from Furs server cannot be kept!", "furs_reason_reply_not_kept", "Error: The invoice may be verified already!",
    "furs_reason_answered_not_kept", "furs_reason_answered_not_kept_todo",
    "The file of the setting 'Trusted certificates' is not used: it must be a file of yours or of the system's, in a folder nobody "
    "else may write into:",
    // a settings folder that is not the user's alone, refused at start
    "The settings folder cannot be used:",
    "Nothing of it was read or written. Check what the folder holds, then make it yours alone (owner you, mode 700) or "
    "move it away, and start the program again.",
    "eracun CA certificate",
    // the premise messages' refusals and the premise and cash-register registers' failures
    "Missing Tax Number!", "Missing Business Premise ID!", "Choose BP type!", "Wrong Cadastral Number!",
    "Wrong Building Number!", "Wrong Building Section Number!", "Missing Street!", "Missing House Number!",
    "Missing Community!", "Missing City!", "Wrong Postal Code!", "Cannot retrieve message ID from databse!",
    "napaka oznakapp prazna", "napaka isto oznakapp", "Cannot check status of BP!", "Already registered on FURS!",
    "Cannot write Business Premise to database!", "Not on FURS!", "prostor odjavljen na FURS, ni zapisan",
    "prostor_prijavljen_nepreverjen", "prostor_prijavljen_shranjen", "prostor_odjavljen_nepreverjen", "prostor_odjavljen_shranjen",
    "prostor_odgovor_ni_shranjen",
    "prostor ni odjavljen", "prostor delete action failed", "blagajna_missing_oznaka", "blagajna_missing_oznakapp",
    "podobna blagajna obstaja", "blagajna update/insert error", "ERROR.MAIN.002", "ERROR.MAIN.007",
    "prostor_oznakapp", "prostor_status", "prostor_kataster", "prostor_stavba", "prostor_delstavbe", "prostor_ulica",
    "prostor_hisna", "prostor_hisnadodatno", "prostor_obcina", "prostor_mesto", "prostor_postna", "prostor_veljava",
    "prostor_opombe", "prostor_prijava", "blagajna_oznaka", "blagajna_opis", "blagajna_oznakapp",
    // the e-invoice's refusals, as they reach the log and the message box
    "Cannot create ESlog!", "eslog_enota_brez_kode", "eslog_mapa_ni_nastavljena", "eslog_potrdilo_ni_nastavljeno",
    "eslog_potrdila_ni_mogoce_odpreti", "eslog_potrdila_ni_mogoce_prebrati", "eslog_izdajatelj", "eslog_prejemnik", "eslog_narocnik", "Error signing message!", "ERacun NOT ready!", "cannot get racun for eracun", "cannot get bp for eracun", "cannot get blagajna for eracun", "missing date", "cannot get narocnik/prejemnik", "missing eracun firma", "missing eracun ulica", "missing eracun kraj", "missing eracun postna", "missing IBAN", "wrong IBAN", "missing swift", "wrong swift", "cannot set drzava in eracun", "Cannot make narocnik!", "cannot get postavke for eracun", "Error: failed to create signature template", "Error: failed to add reference to signature template", "Error: failed to add object to signature template", "NO Id in signNode", "Error: failed to create signature context", "Error: failed to add key info", "Error: failed to add X509Data node", "Error: failed to add x509CertificateNode node", "Error: failed to add X509IssuerSerialAddIssuerName node", "Error: failed to add x509SerialNumber node",
    // the invoice messages' refusals, the protective code's failures, the subsequent submission's and the EOR's
    "Wrong Tax Number!",
    "Wrong CertTax Number!",
    "Missing Issue Date and Time.",
    "Missing NumberingStructure!",
    "Cannot retrieve BP data from database!",
    "Missing BusinessPremiseID!",
    "BP not registered!",
    "Missing ElectronicDeviceID!",
    "Cannot retrieve invnum from database!",
    "Missing Invoice Amount!",
    "Missing Payment Amount!",
    "Wrong Seller Tax Number!",
    "Enter Taxable Amount!",
    "Enter Tax Amount!",
    "Enter Flatrate Taxable Amount!",
    "Enter Flatrate Amount!",
    "Insert the Slovenian Tax Number of the operator or mark that the operator does not have a Slovenian Tax Number.",
    "Choose either the Slovenian Tax Number of the operator or mark that the operator does not have a Slovenian Tax Number.",
    "Choose: electronic device reference invoice or salesbook reference invoice!",
    "Cannot retrieve reference invoice data from database!",
    "Missing BusinessPremiseID in reference invoice!",
    "Missing ElectronicDeviceID in reference invoice!",
    "Wrong InvoiceNumber in reference invoice!",
    "Missing Issue Date and Time in reference invoice.",
    "Cannot retreive reference salesbook invoice data from database.",
    "Wrong InvoiceNumber in reference Salesbook!",
    "Wrong SetNumber in reference Salesbook!",
    "Wrong SerialNumber in reference Salesbook!",
    "Cannot write message to databse!",
    "Cannot retrieve message ID from database!",
    "Cannot write taxes info to database!",
    "Cannot retrieve taxes ID from database!",
    "Cannot write Invoice to database!",
    "Cannot retrieve invoice ID from database!",
    "Error writing filled file!",
    "Cannot create ZOI!",
    "Cannot create EVP_MD_CTX for signing. (ZOI)",
    "Cannot initialize EVP_MD_CTX for signing. (ZOI)",
    "Cannot update EVP_MD_CTX for signing. (ZOI)",
    "Key size !=256",
    "Cannot sign EVP_MD_CTX. (ZOI)",
    "Cannot create EVP_MD_CTX md5. (ZOI)",
    "Cannot initialize digest for EVP_MD_CTX md5. (ZOI)",
    "Cannot update for EVP_MD_CTX md5. (ZOI)",
    "Cannot make md5 for EVP_MD_CTX md5. (ZOI)",
    "Cannot set new message ID!",
    "Cannot set new DateTime!",
    "Cannot duplicate fuinvoice!",
    "Cannot retrieve fuinvoice ID from database!",
    "Cannot correct duplicated record of fuinvoice!",
    "Cannot find EOR code in reply from server!",
    "error getting xml from file: no request element",
    "Cannot write EOR to database!",
};

juce::File sourceDir() { return juce::File (VINDORO_SOURCE_DIR); }

// The bytes a C++ string literal stands for, read as UTF-8.
juce::String unescapeLiteral (const std::string& body)
{
    std::string out;
    for (size_t i = 0; i < body.size(); ++i)
    {
        char c = body[i];
        if (c != '\\' || i + 1 >= body.size())
        {
            out += c;
            continue;
        }
        c = body[++i];
        switch (c)
        {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'x':
            {
                int value = 0;
                while (i + 1 < body.size() && std::isxdigit ((unsigned char) body[i + 1]))
                    value = value * 16 + juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) body[++i]);
                out += (char) value;
                break;
            }
            default:
                if (c >= '0' && c <= '7')
                {
                    int value = c - '0';
                    for (int n = 0; n < 2 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7'; ++n)
                        value = value * 8 + (body[++i] - '0');
                    out += (char) value;
                }
                else
                {
                    out += c; // \" \\ \'
                }
        }
    }
    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

juce::StringArray keysUsedInSources()
{
    // The pattern is tried only where a call's name stands: run over every byte of the sources it
    // took about a minute under the sanitizers.
    // A key is a literal in the call, or a named constant the call is given ("kNotBooked"), whose
    // literal stands where the constant is defined.
    static const std::regex call (R"re(^(?:TRANS|translate)\s*\(\s*(?:"((?:[^"\\\n]|\\.)*)"|(?:\w+::)*(k\w+))\s*\))re");
    static const std::regex constant (R"re(\b(k\w+)(?:\[\])?\s*=\s*"((?:[^"\\\n]|\\.)*)"\s*;)re");
    std::set<std::string> literals, constantsUsed;
    std::multimap<std::string, std::string> constants; // one name may stand in several files
    for (const auto& entry : juce::RangedDirectoryIterator (sourceDir().getChildFile ("src"), true, "*.cpp;*.h"))
    {
        const auto text = entry.getFile().loadFileAsString().toStdString();
        for (const std::string name : { "TRANS", "translate" })
            for (auto at = text.find (name); at != std::string::npos; at = text.find (name, at + 1))
            {
                const bool wordStart = at == 0 || ! (std::isalnum ((unsigned char) text[at - 1]) || text[at - 1] == '_');
                std::smatch m;
                if (wordStart && std::regex_search (text.cbegin() + (std::ptrdiff_t) at, text.cend(), m, call, std::regex_constants::match_continuous))
                    (m[1].matched ? literals.insert (m[1].str()) : constantsUsed.insert (m[2].str()));
            }
        for (auto at = text.find ("= \""); at != std::string::npos; at = text.find ("= \"", at + 1))
        {
            const auto lineStart = text.rfind ('\n', at) + 1;
            const auto line = text.substr (lineStart, text.find ('\n', at) - lineStart);
            std::smatch m;
            if (std::regex_search (line, m, constant))
                constants.emplace (m[1].str(), m[2].str());
        }
    }
    for (const auto& name : constantsUsed)
        for (auto [at, end] = constants.equal_range (name); at != end; ++at)
            literals.insert (at->second);
    juce::StringArray keys;
    std::set<juce::String> seen;
    for (const auto& literal : literals)
        if (auto key = unescapeLiteral (literal); seen.insert (key).second)
            keys.add (key);
    for (auto* k : kComposedKeys)
        if (auto key = juce::String::fromUTF8 (k); seen.insert (key).second)
            keys.add (key);
    keys.sort (true);
    return keys;
}

/** Keys compared as the framework's table compares them when it ignores case. */
struct IgnoringCase
{
    bool operator() (const juce::String& a, const juce::String& b) const { return a.compareIgnoreCase (b) < 0; }
};

/** A language file's texts by key, each key once (the framework keeps a key's last line); looked up
    in a map, where the framework's own table is searched line by line. */
std::map<juce::String, juce::String, IgnoringCase> textsByKey (const juce::LocalisedStrings& language)
{
    const auto& mappings = language.getMappings();
    std::map<juce::String, juce::String, IgnoringCase> texts;
    for (int i = 0; i < mappings.size(); ++i)
        texts[mappings.getAllKeys()[i]] = mappings.getAllValues()[i];
    return texts;
}
} // namespace

TEST (LanguageKeys, EveryKeyTheCodeUsesHasATextInEachFile)
{
    const auto keys = keysUsedInSources();
    ASSERT_TRUE (keys.contains ("Napaka")); // the scan itself works
    for (auto* name : { "slovensko.txt", "english.txt", "slo-eng.txt" })
    {
        const auto file = sourceDir().getChildFile ("resources").getChildFile (name);
        ASSERT_TRUE (file.existsAsFile()) << name;
        const auto table = textsByKey (juce::LocalisedStrings (file.loadFileAsString(), true));
        juce::StringArray missing;
        for (auto& key : keys)
            if (auto found = table.find (key); found == table.end() || found->second.isEmpty())
                missing.add ("\"" + key + "\"");
        EXPECT_TRUE (missing.isEmpty()) << name << " lacks: " << missing.joinIntoString (", ");
    }
}

TEST (LanguageKeys, LiteralEscapesAreReadAsTheCodeMeansThem)
{
    EXPECT_EQ (unescapeLiteral (R"(Can\xc2\xb4t open)"), juce::String::fromUTF8 ("Can\xc2\xb4t open"));
    EXPECT_EQ (unescapeLiteral (R"(a \"b\" \\ c\n)"), "a \"b\" \\ c\n");
}

// The framework keeps the last line of a key, so a key written twice silently overrides the
// first text (a date format once lost its Slovenian form that way).
TEST (LanguageKeys, NoKeyIsWrittenTwice)
{
    for (auto* name : { "slovensko.txt", "english.txt", "slo-eng.txt" })
    {
        const auto file = sourceDir().getChildFile ("resources").getChildFile (name);
        juce::StringArray lines, seen, twice;
        lines.addLines (file.loadFileAsString());
        for (auto& line : lines)
        {
            if (! line.startsWithChar ('"') || ! line.contains ("\" = \""))
                continue;
            const auto key = line.upToFirstOccurrenceOf ("\" = \"", false, false).substring (1).toLowerCase();
            if (seen.contains (key))
                twice.addIfNotAlreadyThere (key);
            seen.add (key);
        }
        EXPECT_TRUE (twice.isEmpty()) << name << " repeats: " << twice.joinIntoString (", ");
    }
}

namespace
{
juce::LocalisedStrings slovenianTexts()
{
    const auto file = sourceDir().getChildFile ("resources").getChildFile ("slovensko.txt");
    return juce::LocalisedStrings (file.loadFileAsString(), true);
}

/** One pattern for a list of whole words; a setting's name ("p12_file") is one word of its own. */
std::regex anyWordOf (const std::vector<const char*>& words)
{
    std::string alternatives;
    for (auto* w : words)
        alternatives += (alternatives.empty() ? "" : "|") + std::string (w);
    return std::regex ("(^|[^A-Za-z0-9_])(" + alternatives + ")($|[^A-Za-z0-9_])", std::regex::icase | std::regex::optimize);
}
} // namespace

// A person who chose Slovenian meets no English: not in the program's own texts, not in the texts
// of the window library that its windows show (choices, the file chooser, the editing menu).
TEST (LanguageKeys, TheSlovenianFileHasNoEnglishAndTranslatesTheLibrarysTexts)
{
    const auto texts = slovenianTexts();
    const char* const libraryTexts[] = { "(no choices)", "(nothing selected)", "New Folder", "file:", "Create Folder",
                                         "Please enter the name for the folder", "Open", "Save", "Cancel", "Choose",
                                         "Yes", "No", "Cut", "Copy", "Paste", "Delete", "Select All", "Undo", "Redo",
                                         "Overwrite", "File already exists", "Go up to parent directory" };
    for (auto* key : libraryTexts)
    {
        EXPECT_TRUE (texts.getMappings().containsKey (key)) << key;
        EXPECT_NE (texts.getMappings()[key], juce::String (key)) << key;
    }

    const auto englishWords = anyWordOf ({ "the", "and", "of", "is", "are", "file", "folder", "error", "please", "choices",
                                            "selected", "cancel", "save", "open", "delete", "select", "choose", "print",
                                            "printer", "warning", "failed", "cannot", "could", "value", "new", "click",
                                            "change", "colour", "already", "exists", "missing", "wrong", "not" });
    juce::StringArray english;
    for (const auto& [key, text] : textsByKey (texts))
        if (std::regex_search (text.toStdString(), englishWords))
            english.add (key + " = " + text);
    EXPECT_TRUE (english.isEmpty()) << english.joinIntoString ("\n");
}

// A failure's text opens no box and no "Prišlo je do napake:" by saying "Napaka:" again: every road
// that shows one (a box titled "Napaka", the window's error question) has said it already.
TEST (LanguageKeys, NoTextOpensWithTheWordOfTheBoxThatShowsIt)
{
    for (const char* name : { "slovensko.txt", "english.txt", "slo-eng.txt" })
    {
        SCOPED_TRACE (name);
        const juce::LocalisedStrings language (sourceDir().getChildFile ("resources").getChildFile (name).loadFileAsString(), true);
        const auto texts = textsByKey (language);
        juce::StringArray repeating;
        for (const char* title : { "Napaka", "Error" })
        {
            // The box's own word, without the English a mixed file adds in brackets.
            const auto opening = language.translate (title).upToFirstOccurrenceOf (" (", false, false) + ":";
            for (const auto& [key, text] : texts)
                if (text.trimStart().startsWithIgnoreCase (opening))
                    repeating.addIfNotAlreadyThere (key + " = " + text);
        }
        EXPECT_TRUE (repeating.isEmpty()) << repeating.joinIntoString ("\n");
    }
}

// A failure's text says what failed, never that an error happened: every box that shows one has
// said that already, by its title "Napaka" or by the question's "Prišlo je do napake:" put before
// it ("Prišlo je do napake: Napaka pri shranjevanju računa" says it twice). Only the box's own
// words (its title, the question and its opening) name the error.
TEST (LanguageKeys, NoFailureTextSaysItIsAnError)
{
    const juce::StringArray boxWords { "Napaka", "Error", "Error occured: ", "Napaka pri urejanju", "Do you wish to fix this error?" };
    struct Language { const char* file; const char* saysItIsAnError; };
    // The word of error as the text's first or second word ("Napaka pri …", "SQL napaka 1:"), or
    // the question's own phrase anywhere ("… je prišlo do napake", "… do težav").
    const Language languages[] = {
        { "slovensko.txt", R"(^\s*(\S+\s+)?napak[aeio]?\b|pri(s|š)lo do (napake|težav))" },
        { "english.txt", R"(^\s*(\S+\s+)?errors?\b|error occurr?ed|problems occurr?ed)" },
        // The mixed file: both, its English in brackets after the Slovenian.
        { "slo-eng.txt", R"(^\s*(\S+\s+)?napak[aeio]?\b|pri(s|š)lo do (napake|težav)|\(\s*(\S+\s+)?errors?\b|error occurr?ed|problems occurr?ed)" },
    };
    for (const auto& language : languages)
    {
        SCOPED_TRACE (language.file);
        const juce::LocalisedStrings texts (sourceDir().getChildFile ("resources").getChildFile (language.file).loadFileAsString(), true);
        const std::regex saysIt (language.saysItIsAnError, std::regex::icase);
        juce::StringArray twice;
        for (const auto& [key, text] : textsByKey (texts))
            if (! boxWords.contains (key) && std::regex_search (text.toStdString(), saysIt))
                twice.add (key + " = " + text);
        EXPECT_TRUE (twice.isEmpty()) << twice.joinIntoString ("\n");
    }
}

// Slovenian words written without their letters č, š, ž ("skladisce") read as a mistake.
TEST (LanguageKeys, KnownSlovenianWordsKeepTheirLetters)
{
    const auto texts = slovenianTexts();
    const auto bareForms = anyWordOf ({ "ze", "zelis", "zelite", "mogoce", "prislo", "skladisce", "skladisca", "skladiscu",
                                         "stevilo", "stevila", "stevilka", "kolicina", "kolicine", "kolicino", "racun",
                                         "racuna", "racunov", "povecati", "brisem", "zabeleziti", "drzava", "davcna",
                                         "placilo", "porocilo", "zacasna" });
    juce::StringArray bare;
    for (const auto& [key, text] : textsByKey (texts))
        if (std::regex_search (text.toStdString(), bareForms))
            bare.add (key + " = " + text);
    EXPECT_TRUE (bare.isEmpty()) << bare.joinIntoString ("\n");
}
