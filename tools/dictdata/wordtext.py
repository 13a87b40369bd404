"""Repairs of the word explanations' text (kest_cd.content from cnchar-data):
the opening quotes the scrape lost, and the characters its GBK source could
not hold."""

import collections
import re

from idioms import _SUFFIX
from words import HAN

# --- lost opening quotes ------------------------------------------------------
#
# In the entries written with full-width quotes (the ones numbered ①②…, not
# "1." "2."), every opening quote is gone and only the closing one is left:
# '因称其地为中国”，与中土”、中原”' for '…为“中国”，与“中土”、“中原”'.
# Where the quotation began is certain only in a few shapes, tried in this
# order on the text between one closing quote and the next:
#   list      the next item of a list of quoted terms: '”、中原”', '”或近东”'
#   citation  a sentence quoted right after a cited work, which lost its colon
#             too: '《诗经·王风·采葛》一日不见，如三秋兮。”' -> '》：“一日…”'
#   phrase    '有铜都”之称', '以桃李”比喻', '称作伐”为', '与青眼”相对'
#   intro     a term right after a word that introduces a name: 称为, 叫做,
#             简称, 即, 所谓, 称…为 ('称其地为中国”')
#   start     a term that opens the text or a numbered sense before
#             '的对称', '的简称' … ('现金支票”的对称')
# A term is at most 12 characters without punctuation.  Anything else (a
# quotation whose beginning no word marks: '提出停止内战，一致抗日”') stays.

QUOTE_KINDS = ("list", "citation", "phrase", "intro", "start")

_TERM = r"[%sA-Za-z0-9·]{1,12}" % HAN
_SENSE = r"[①-⑳]|‖|\n|\d\.|^"
_LIST_RE = re.compile(r"^(、|或者|以及|或|和|与|及|跟)(%s)$" % _TERM)
# the work's title and what may follow it (第三回, 诗 …), then 云/曰 at most
_CITE_RE = re.compile(r"^(.*《[^《》“”]{1,40}》%s(?:云|曰)?)([%s][^《》“”]*[。！？?!…])$" % (_SUFFIX, HAN), re.S)
# a work's title followed by narrative, not a quotation: '《大唐新语》载唐代…'
_NARRATIVE = re.compile(r"^(载|记|中|里|上|说|称|有|等|和|与|及|的|是|为|之|所|对|一书|一文|作|著|写)")
_INTRO = ("即为|即是|是为|意为|意即|义为|译为|译作|读作|读为|写作|称之为|被称为|称为|称作|称做|叫做|叫作|名为|名叫|号称|人称|俗称|简称|又称|亦称|也称|合称|并称|统称|总称|"
          "通称|泛称|旧称|原称|古称|今称|美称|雅称|别称|尊称|爱称|誉为|谓之|所谓|又名|别名|原名|初名|本名|"
          "亦名|也叫|又叫|俗名|学名|改称|改名为|改名|号为|俗谓|即|称[^，。；：、”（）()]{1,4}?为")
_INTRO_RE = re.compile(r"(%s)(%s)$" % (_INTRO, _TERM))
# before a term that heads a list ('与中土”、中原”'), a word that joins is
# enough (the nearest one), when the term is no longer than the items after it
_LIST_HEAD_RE = re.compile(r"(?:与|及|如|把|将|以|有|叫|称|为)([%sA-Za-z0-9·]{1,12})$" % HAN)
_LIST_NEXT_RE = re.compile(r"^(?:、|或者|以及|或|和|与|及|跟)(%s)$" % _TERM)
_PHRASE_BEFORE = {"有": re.compile(r"^之(称|誉|说|美称|美誉|雅号|别称|名)"),
                  "以": re.compile(r"^(比喻|喻指|喻|指|称|代指|借指|代称|为|形容|表示|代)"),
                  "称": re.compile(r"^为"), "谓": re.compile(r"^为"),
                  "与": re.compile(r"^(相对|对称|相反|相区别|并称|齐名|同义)")}
_PHRASE_RE = re.compile(r"(有|以|称|谓|与)(%s)$" % _TERM)
_START_RE = re.compile(r"(%s)(%s)$" % (_SENSE, _TERM))
_HEAD_WORD = re.compile(r"(?:与|及|如|把|将|以|有|叫|称|为)")
# a term that opens the text is certain only before these
_START_AFTER = re.compile(r"^(的(对称|简称|省称|合称|统称|总称|别称|俗称|旧称|一种|反义词|同义词)|[（(]\d)")


def repair_open_quotes(text):
    """Return (text with the certain opening quotes put back, Counter by kind).
    A text that still has an opening quote is left as it is: its quotes were
    not lost."""
    kinds = collections.Counter()
    if "”" not in text or "“" in text:
        return text, kinds
    parts = text.split("”")
    out = []
    for i, seg in enumerate(parts[:-1]):
        fixed, kind = _open_quote(seg, i > 0, parts[i + 1:])
        if kind:
            kinds[kind] += 1
        out.append(fixed)
    out.append(parts[-1])
    return "”".join(out), kinds


def _list_items(rest):
    """Lengths of the quoted items that continue a list after a closing quote."""
    out = []
    for seg in rest[:-1]:
        m = _LIST_NEXT_RE.match(seg)
        if not m:
            break
        out.append(len(m.group(1)))
    return out


def _open_quote(seg, after_quote, rest):
    """seg: the text before a closing quote back to the one before it;
    rest: the segments after it."""
    after = rest[0]
    if after_quote:
        m = _LIST_RE.match(seg)
        if m:
            return m.group(1) + "“" + m.group(2), "list"
    m = _CITE_RE.match(seg)
    if m and not _NARRATIVE.match(m.group(2)):
        head = m.group(1)
        return head + ("" if head[-1] in "：:" else "：") + "“" + m.group(2), "citation"
    m = _PHRASE_RE.search(seg)
    if m and _PHRASE_BEFORE[m.group(1)].match(after):
        return seg[:m.start(2)] + "“" + m.group(2), "phrase"
    m = _INTRO_RE.search(seg)
    if m and not (m.group(1) == "即" and (len(m.group(2)) > 8 or m.start() and seg[m.start() - 1] in "立随旋当亦")):
        return seg[:m.start(2)] + "“" + m.group(2), "intro"
    m = _START_RE.search(seg)
    if m and (m.group(1) or not after_quote) and _START_AFTER.match(after):
        return seg[:m.start(2)] + "“" + m.group(2), "start"
    items = _list_items(rest)
    m = _LIST_HEAD_RE.search(seg)
    if items and m:
        # the nearest joining word: the term holds none
        term = m.group(1)
        at = max((h.end() for h in _HEAD_WORD.finditer(term)), default=0)
        term = term[at:]
        if 1 <= len(term) <= max(items) + 1:
            return seg[:len(seg) - len(term)] + "“" + term, "list"
    return seg, None


# --- characters the GBK source could not hold ---------------------------------
#
# The "1." entries come from a GBK text, and a character outside GBK became
# "?": '1.亦作"?嘏"。', '龙，通"?"。'.  Inside a quoted form of a few
# characters (or where a sense begins with it) "?" is such a character, never
# a question mark.  It is recovered where the form is a variant spelling of
# the headword (亦作 …) that differs from it in that one character, and
# Unihan lists exactly one variant of the headword's character there that
# GBK lacks and that reads as it does; otherwise it becomes "□", the printed
# sign for a lost character.

_LOST_RE = re.compile(r"(亦作|也作|或作|一作|通作|字作|同|通|见|犹|即|作)?([\"'])([%s?]{1,8})\2" % HAN)
_SENSE_LOST_RE = re.compile(r"(^|\d\.)\?(?=[%s])" % HAN)
_VARIANT_OF = ("亦作", "也作", "或作", "一作")
# a few forms kept a code after two lost characters: '亦作"??3b4a"' (析析)
_CODED_RE = re.compile(r"\?\?[0-9a-f]{4}(?![0-9a-f])")


def _gbk(ch):
    try:
        ch.encode("gbk")
        return True
    except UnicodeEncodeError:
        return False


def repair_lost_chars(word, text, variants=None):
    """Return (text, Counter {"recovered": n, "box": n}); variants(ch) gives
    [(variant, its readings)] and readings_of(ch)."""
    kinds = collections.Counter()
    if "?" not in text:
        return text, kinds

    forms = [m.group(3) for m in _LOST_RE.finditer(text) if "?" in m.group(3)]

    def quoted(m):
        intro, q, form = m.group(1) or "", m.group(2), m.group(3)
        if "?" not in form or (form.endswith("?") and len(form) > 1 and not intro):
            return m.group(0)     # '…何必在远?"': a question
        # two lost forms of one word ('亦作"搤?"。亦作"搤?"') are different characters
        if (form.count("?") == 1 and intro in _VARIANT_OF and variants and len(form) == len(word)
                and len(forms) == 1):
            i = form.index("?")
            if all(form[j] == word[j] for j in range(len(word)) if j != i):
                got = variants(word[i])
                if len(got) == 1:
                    kinds["recovered"] += 1
                    return intro + q + form.replace("?", got[0]) + q
        kinds["box"] += form.count("?")
        return intro + q + form.replace("?", "□") + q

    text = _LOST_RE.sub(quoted, text)

    def coded(m):
        kinds["box"] += 2
        return "□□"
    text = _CODED_RE.sub(coded, text)

    def sense(m):
        kinds["box"] += 1
        return m.group(1) + "□"
    return _SENSE_LOST_RE.sub(sense, text), kinds


def variant_finder(uh):
    """variants(ch) -> the variants of ch (Unihan kSemanticVariant, kZVariant,
    kSpecializedSemanticVariant, both ways) that GBK lacks and that share a
    reading with ch (kMandarin, kHanyuPinyin)."""
    links = collections.defaultdict(set)
    for c, f in uh.items():
        for k in ("kSemanticVariant", "kZVariant", "kSpecializedSemanticVariant"):
            for v in f.get(k, "").split():
                v = v.split("<")[0]
                if v.startswith("U+"):
                    o = chr(int(v[2:], 16))
                    links[c].add(o)
                    links[o].add(c)

    def readings(c):
        f = uh.get(c, {})
        out = set(f.get("kMandarin", "").split())
        for part in f.get("kHanyuPinyin", "").split():
            out.update(part.partition(":")[2].split(","))
        out.discard("")
        return out

    def variants(c):
        mine = readings(c)
        return sorted(v for v in links.get(c, ()) if not _gbk(v) and readings(v) & mine)
    return variants


def repair_all(explanations, variants=None):
    """Repair every explanation in place; return the counts by kind."""
    stats = collections.Counter()
    for w, text in explanations.items():
        t, kinds = repair_open_quotes(text)
        stats.update({"quote " + k: v for k, v in kinds.items()})
        t, kinds = repair_lost_chars(w, t, variants)
        stats.update({"lost " + k: v for k, v in kinds.items()})
        explanations[w] = t
    return stats
