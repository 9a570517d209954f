// The country texts of the new-certificate dialog: English names with their ISO 3166-1
// alpha-2 codes, made once from the list of Debian's iso-codes package (AX, BQ, SJ and UM
// left out, Kosovo added, the names of CN, HK, MO and TW as the server's users know them).
// The dialog joins the six texts in this order and splits them at ";".
#include "admin/security/SecurityArea.h"
#include "platform/ui/Ui.h"

const std::vector<StringDef>& CountryStrings() {
  static const std::vector<StringDef> strings = {
      {62751,
       L"Afghanistan(AF);Albania(AL);Algeria(DZ);American Samoa(AS);Andorra(AD);"
       L"Angola(AO);Anguilla(AI);Antarctica(AQ);Antigua and Barbuda(AG);Argentina(AR);"
       L"Armenia(AM);Aruba(AW);Australia(AU);Austria(AT);Azerbaijan(AZ);Bahamas(BS);"
       L"Bahrain(BH);Bangladesh(BD);Barbados(BB);Belarus(BY);Belgium(BE);Belize(BZ);"
       L"Benin(BJ);Bermuda(BM);Bhutan(BT);Bolivia(BO);Bosnia and Herzegovina(BA);"
       L"Botswana(BW);Bouvet Island(BV);Brazil(BR);British Indian Ocean Territory(IO);"
       L"Brunei Darussalam(BN);Bulgaria(BG);Burkina Faso(BF);Burundi(BI);Cabo Verde(CV);"
       L"Cambodia(KH);Cameroon(CM);Canada(CA);Cayman Islands(KY);"
       L"Central African Republic(CF);"
      },
      {62802,
       L"Chad(TD);Chile(CL);Christmas Island(CX);Cocos (Keeling) Islands(CC);"
       L"Colombia(CO);Comoros(KM);Congo(CG);Congo, The Democratic Republic of the(CD);"
       L"Cook Islands(CK);Costa Rica(CR);Croatia(HR);Cuba(CU);Curaçao(CW);Cyprus(CY);"
       L"Czechia(CZ);Côte d'Ivoire(CI);Denmark(DK);Djibouti(DJ);Dominica(DM);"
       L"Dominican Republic(DO);Ecuador(EC);Egypt(EG);El Salvador(SV);"
       L"Equatorial Guinea(GQ);Eritrea(ER);Estonia(EE);Eswatini(SZ);Ethiopia(ET);"
       L"Falkland Islands (Malvinas)(FK);Faroe Islands(FO);Fiji(FJ);Finland(FI);"
       L"France(FR);French Guiana(GF);French Polynesia(PF);"
       L"French Southern Territories(TF);Gabon(GA);Gambia(GM);Georgia(GE);Germany(DE);"
       L"Ghana(GH);"
      },
      {62803,
       L"Gibraltar(GI);Greece(GR);Greenland(GL);Grenada(GD);Guadeloupe(GP);Guam(GU);"
       L"Guatemala(GT);Guernsey(GG);Guinea(GN);Guinea-Bissau(GW);Guyana(GY);Haiti(HT);"
       L"Heard Island and McDonald Islands(HM);Holy See (Vatican City State)(VA);"
       L"Honduras(HN);Hong Kong, China(HK);Hungary(HU);Iceland(IS);India(IN);"
       L"Indonesia(ID);Iran(IR);Iraq(IQ);Ireland(IE);Isle of Man(IM);Israel(IL);"
       L"Italy(IT);Jamaica(JM);Japan(JP);Jersey(JE);Jordan(JO);Kazakhstan(KZ);Kenya(KE);"
       L"Kiribati(KI);Kosovo(XK);Kuwait(KW);Kyrgyzstan(KG);Laos(LA);Latvia(LV);"
       L"Lebanon(LB);Lesotho(LS);Liberia(LR);"
      },
      {62804,
       L"Libya(LY);Liechtenstein(LI);Lithuania(LT);Luxembourg(LU);Macao, China(MO);"
       L"Madagascar(MG);Malawi(MW);Malaysia(MY);Maldives(MV);Mali(ML);Malta(MT);"
       L"Marshall Islands(MH);Martinique(MQ);Mauritania(MR);Mauritius(MU);Mayotte(YT);"
       L"Mexico(MX);Micronesia, Federated States of(FM);Moldova(MD);Monaco(MC);"
       L"Mongolia(MN);Montenegro(ME);Montserrat(MS);Morocco(MA);Mozambique(MZ);"
       L"Myanmar(MM);Namibia(NA);Nauru(NR);Nepal(NP);Netherlands(NL);New Caledonia(NC);"
       L"New Zealand(NZ);Nicaragua(NI);Niger(NE);Nigeria(NG);Niue(NU);Norfolk Island(NF);"
       L"North Korea(KP);North Macedonia(MK);Northern Mariana Islands(MP);Norway(NO);"
      },
      {62853,
       L"Oman(OM);Pakistan(PK);Palau(PW);Palestine, State of(PS);Panama(PA);"
       L"Papua New Guinea(PG);Paraguay(PY);People's Republic of China(CN);Peru(PE);"
       L"Philippines(PH);Pitcairn(PN);Poland(PL);Portugal(PT);Puerto Rico(PR);Qatar(QA);"
       L"Romania(RO);Russian Federation(RU);Rwanda(RW);Réunion(RE);Saint Barthélemy(BL);"
       L"Saint Helena, Ascension and Tristan da Cunha(SH);Saint Kitts and Nevis(KN);"
       L"Saint Lucia(LC);Saint Martin (French part)(MF);Saint Pierre and Miquelon(PM);"
       L"Saint Vincent and the Grenadines(VC);Samoa(WS);San Marino(SM);"
       L"Sao Tome and Principe(ST);Saudi Arabia(SA);Senegal(SN);Serbia(RS);"
       L"Seychelles(SC);Sierra Leone(SL);Singapore(SG);Sint Maarten (Dutch part)(SX);"
       L"Slovakia(SK);Slovenia(SI);Solomon Islands(SB);Somalia(SO);South Africa(ZA);"
      },
      {62854,
       L"South Georgia and the South Sandwich Islands(GS);South Korea(KR);"
       L"South Sudan(SS);Spain(ES);Sri Lanka(LK);Sudan(SD);Suriname(SR);Sweden(SE);"
       L"Switzerland(CH);Syria(SY);Taiwan, China(TW);Tajikistan(TJ);Tanzania(TZ);"
       L"Thailand(TH);Timor-Leste(TL);Togo(TG);Tokelau(TK);Tonga(TO);"
       L"Trinidad and Tobago(TT);Tunisia(TN);Turkmenistan(TM);"
       L"Turks and Caicos Islands(TC);Tuvalu(TV);Türkiye(TR);Uganda(UG);Ukraine(UA);"
       L"United Arab Emirates(AE);United Kingdom(GB);United States(US);Uruguay(UY);"
       L"Uzbekistan(UZ);Vanuatu(VU);Venezuela(VE);Vietnam(VN);"
       L"Virgin Islands, British(VG);Virgin Islands, U.S.(VI);Wallis and Futuna(WF);"
       L"Western Sahara(EH);Yemen(YE);Zambia(ZM);Zimbabwe(ZW);"
      },
  };
  return strings;
}
