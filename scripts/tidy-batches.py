#!/usr/bin/env python3
"""Batches of sources for scripts/check.sh tidy.

clang-tidy spends most of a source's time on the headers it includes (the standard library, gtest,
nlohmann, fmt...): it parses them and runs every check's matchers over them for each source again.
A batch is one file that holds several sources, each after a `#line 1 "<source>"`, so the shared
headers are parsed and matched once. The sources stay in the main file, as when checked alone:
main-file-only checks (misc-unused-using-decls) still see them, and findings are moved back to the
source's own lines by `remap`.

A source only joins a batch of sources with its very flags (and .clang-tidy), and only when no
earlier member could change what it sees:
  - no earlier member declares at namespace scope (anonymous namespace, static, using, test names)
    a name this source uses or declares; names leaking from one member to the next could clash,
    pick another overload or mark another member's unused using-declaration as used;
  - no earlier member reads a project header (the member alone would not) declaring a class
    of a name this source spells but knows in another namespace only: engine::ui::Image would
    hide engine::Image;
  - no earlier member defines or undefines a macro, has a #pragma, a namespace-scope
    using-directive, or a using-declaration whose name it does not spell again after it (such a
    member goes last in its batch: misc-unused-using-decls counts a use anywhere after the
    declaration, in a later member or in a header it includes);
  - a source with NOLINTBEGIN/NOLINTEND or a namespace-scope forward class declaration (checked
    across the whole translation unit) is checked alone.
The rules are lexical and err on the side of a smaller batch. A batch that fails in any way is
checked again source by source (scripts/check.sh), so what is reported is what a lone run reports.

  tidy-batches.py db IN OUT             compile database with one entry per source: a CMake unity
                                        batch's sources get its flags; a force-included header
                                        with a precompiled twin is included by a stand-in, so
                                        clang never reads GCC's .gch
  tidy-batches.py plan DB FILES OUT N   plan batches of at most N sources of FILES (one path
                                        relative to the current directory a line): each batch in
                                        a folder OUT/bNNN; prints one job a line, "batch FOLDER"
                                        or "file SOURCE", biggest first
  tidy-batches.py split FOLDER          the two halves of a batch (jobs as plan prints them)
  tidy-batches.py remap FOLDER          stdin to stdout, the batch's locations moved to its sources
"""

import json
import os
import re
import shlex
import sys

KEYWORDS = {
    "alignas", "alignof", "asm", "auto", "bool", "char", "const", "consteval", "constexpr",
    "constinit", "decltype", "double", "explicit", "extern", "float", "friend", "inline", "int",
    "long", "mutable", "noexcept", "register", "short", "signed", "sizeof", "static",
    "static_assert", "thread_local", "typename", "unsigned", "void", "volatile", "__attribute__",
    "__declspec", "requires", "concept", "template",
}


def command_of(entry):
    if "command" in entry:
        return entry["command"]
    return " ".join(shlex.quote(a) for a in entry["arguments"])


# ---------------------------------------------------------------------------------------------
# db


def unity_members(path):
    members = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                if m:
                    members.append(m.group(1))
    except OSError:
        pass
    return members


def without_pch(command, stand_ins, out_dir):
    args = shlex.split(command)
    result = []
    i = 0
    while i < len(args):
        arg = args[i]
        if arg == "-Winvalid-pch":
            i += 1
            continue
        if arg == "-include" and i + 1 < len(args):
            header = args[i + 1]
            if any(os.path.exists(header + ext) for ext in (".gch", ".pch")):
                if header not in stand_ins:
                    stand_in = os.path.join(out_dir, "forced-%d.hxx" % len(stand_ins))
                    with open(stand_in, "w", encoding="utf-8") as f:
                        f.write('#include "%s"\n' % header)
                    stand_ins[header] = stand_in
                result += ["-include", stand_ins[header]]
                i += 2
                continue
        if arg.startswith("-include") and len(arg) > len("-include"):
            header = arg[len("-include"):]
            if any(os.path.exists(header + ext) for ext in (".gch", ".pch")):
                args[i:i + 1] = ["-include", header]
                continue
        result.append(arg)
        i += 1
    if result == shlex.split(command):
        return command
    return " ".join(shlex.quote(a) for a in result)


def make_db(src, out):
    with open(src, encoding="utf-8") as f:
        db = json.load(f)
    out_dir = os.path.dirname(os.path.abspath(out))
    stand_ins = {}
    entries = []
    seen = set()
    for entry in db:
        directory = entry["directory"]
        path = os.path.normpath(os.path.join(directory, entry["file"]))
        command = without_pch(command_of(entry), stand_ins, out_dir)
        sources = [path]
        if re.search(r"unity_\d+_[a-z+]+\.[a-z+]+$", os.path.basename(path)):
            sources = [os.path.normpath(os.path.join(os.path.dirname(path), m))
                       for m in unity_members(path)]
        for source in sources:
            if source in seen:
                continue
            seen.add(source)
            entries.append({"directory": directory,
                            "command": command.replace(path, source) if source != path else command,
                            "file": source})
    write_db(entries, out)


def write_db(entries, out):
    # The layout CMake writes (scripts/check.sh reads it line by line).
    with open(out, "w", encoding="utf-8") as f:
        f.write("[\n")
        for n, e in enumerate(entries):
            f.write("{\n  \"directory\": %s,\n  \"command\": %s,\n  \"file\": %s\n}%s\n" % (
                json.dumps(e["directory"]), json.dumps(e["command"]), json.dumps(e["file"]),
                "," if n + 1 < len(entries) else ""))
        f.write("]\n")


# ---------------------------------------------------------------------------------------------
# plan

TOKEN = re.compile(r"""
    (?P<raw>R"(?P<delim>[^()\\\s]{0,16})\()
  | (?P<str>"(?:\\.|[^"\\\n])*")
  | (?P<chr>'(?:\\.|[^'\\\n])+')
  | (?P<num>\.?[0-9](?:[0-9a-zA-Z_.]|'[0-9a-zA-Z]|[eEpP][+-])*)
  | (?P<id>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<punct>::|->|\+\+|--|<<=|>>=|<=>|<<|>>|<=|>=|==|!=|&&|\|\||[-+*/%^&|!=<>]=|\.\.\.|[^\sA-Za-z_0-9])
    """, re.VERBOSE)


class Source:
    def __init__(self, path):
        self.path = path
        self.solo = False      # checked alone
        self.last = False      # goes last in its batch
        self.declares = set()  # namespace-scope names
        self.ids = set()       # every identifier it spells
        self.usings = {}       # name -> (qualified name, token index) of namespace-scope
                               # using-declarations
        self.used_after = set()  # using-declared names it spells unqualified after the declaration
        self.pos = 0
        self.headers = set()   # project headers it includes, directly or not
        self.types = set()     # the namespace-scope classes, enums and aliases, qualified
        self.scope = ""
        self.known_names = None


def lex(text, src):
    """Tokens of text without comments and preprocessor lines; notes what makes src solo/last."""
    tokens = []
    i = 0
    n = len(text)
    line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            line_start = True
            i += 1
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if line_start and c == "#":
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    k = n
                # comments inside a directive may hold NOLINT markers too
                if k == n or text[k - 1] != "\\":
                    break
                j = k + 1
            directive = text[i:k]
            m = re.match(r"#\s*(\w+)", directive)
            word = m.group(1) if m else ""
            if word in ("define", "undef", "pragma", "line"):
                src.last = True
            if "NOLINTBEGIN" in directive or "NOLINTEND" in directive:
                src.solo = True
            i = k
            continue
        line_start = False
        if text.startswith("//", i):
            k = text.find("\n", i)
            k = n if k < 0 else k
            if "NOLINTBEGIN" in text[i:k] or "NOLINTEND" in text[i:k]:
                src.solo = True
            i = k
            continue
        if text.startswith("/*", i):
            k = text.find("*/", i + 2)
            k = n if k < 0 else k + 2
            if "NOLINTBEGIN" in text[i:k] or "NOLINTEND" in text[i:k]:
                src.solo = True
            line_start = False
            i = k
            continue
        m = TOKEN.match(text, i)
        if not m:
            i += 1
            continue
        if m.group("raw") is not None:
            end = text.find(")" + m.group("delim") + '"', m.end())
            i = n if end < 0 else end + len(m.group("delim")) + 2
            tokens.append('""')
            continue
        kind = m.lastgroup
        value = m.group(0)
        i = m.end()
        if kind in ("str", "chr"):
            tokens.append('""')
        elif kind == "num":
            tokens.append("0")
        else:
            tokens.append(value)
            if kind == "id":
                src.ids.add(value)
    return tokens


def strip_attributes(tokens):
    out = []
    i = 0
    while i < len(tokens):
        if tokens[i] == "[" and i + 1 < len(tokens) and tokens[i + 1] == "[":
            depth = 0
            while i < len(tokens):
                if tokens[i] == "[":
                    depth += 1
                elif tokens[i] == "]":
                    depth -= 1
                    if depth == 0:
                        break
                i += 1
            i += 1
            continue
        out.append(tokens[i])
        i += 1
    return out


def strip_template(stmt):
    while stmt and stmt[0] == "template" and len(stmt) > 1 and stmt[1] == "<":
        depth = 0
        for k in range(1, len(stmt)):
            t = stmt[k]
            if t == "<":
                depth += 1
            elif t == ">":
                depth -= 1
            elif t == ">>":
                depth -= 2
            if depth <= 0:
                stmt = stmt[k + 1:]
                break
        else:
            return []
    return stmt


def is_id(t):
    return bool(re.match(r"[A-Za-z_]\w*$", t))


def declared(stmt, src, body=None):
    """The namespace-scope names one declaration (tokens up to its body or ';') brings in."""
    stmt = strip_template(stmt)
    while stmt and stmt[0] in ("export", "extern", "inline", "static", "constexpr") and not (
            stmt[0] == "extern" and len(stmt) > 1 and stmt[1] == '""'):
        stmt = stmt[1:]
    if stmt and stmt[0] == "extern" and len(stmt) > 1 and stmt[1] == '""':
        stmt = stmt[2:]
    if not stmt:
        return
    if stmt[0] == "using":
        if len(stmt) > 1 and stmt[1] == "namespace":
            src.last = True
        elif "=" in stmt:
            src.declares.add(stmt[1])
            src.types.add(src.scope + "::" + stmt[1])
        else:
            names = [t for t in stmt if is_id(t) and t != "typename"]
            if names:
                src.usings.setdefault(names[-1], ("".join(t for t in stmt[1:] if t != ";"), src.pos))
        return
    if stmt[0] == "namespace":
        if len(stmt) > 1 and is_id(stmt[1]):
            src.declares.add(stmt[1])
        return
    stops = ("(", "=", "[", ";", ":", "{")
    first = next((k for k, t in enumerate(stmt) if t in stops), len(stmt))
    for k, t in enumerate(stmt[:first]):
        if t in ("class", "struct", "union", "enum"):
            rest = stmt[k + 1:]
            while rest and rest[0] in ("class", "struct", "final", "alignas"):
                rest = rest[1:]
            name = []
            for t2 in rest:
                if t2 in ("{", ";", "final") or (t2 == ":" and name):
                    break
                name.append(t2)
            if name:
                src.declares.add("".join(name))
                src.types.add(src.scope + "::" + "".join(name))
                if len(name) > 1 and name[1] == "::":
                    src.declares.add(name[0])
            if stmt[-1:] == [";"] or (body is None and len(name) == 1 and first == len(stmt)):
                if "(" not in stmt and "=" not in stmt and len(stmt) == k + 2:
                    # a forward declaration: bugprone-forward-declaration-namespace looks at the
                    # whole translation unit
                    src.solo = True
            if t == "enum" and (not rest or rest[0] not in ("class", "struct")) and body:
                for j, t3 in enumerate(body):
                    if is_id(t3) and (j + 1 == len(body) or body[j + 1] in (",", "=")) and (
                            j == 0 or body[j - 1] == ","):
                        src.declares.add(t3)
            return
    if first == 0:
        return
    before = stmt[:first]
    name = None
    k = len(before) - 1
    if k >= 1 and not is_id(before[k]) and before[k - 1] == "operator":
        name, k = "operator" + before[k], k - 1
    elif k >= 2 and before[k] == "]" and before[k - 1] == "[" and before[k - 2] == "operator":
        name, k = "operator[]", k - 2
    elif k >= 0 and is_id(before[k]):
        name = before[k]
    if name is None or name in KEYWORDS or name == "__body__":
        return
    if k >= 1 and before[k - 1] == "::":
        return  # a member or a qualified name defined here, declared elsewhere
    if re.match(r"[A-Z][A-Z0-9_]*$", name) and first < len(stmt) and stmt[first] == "(":
        # A macro at namespace scope (TEST_F(Suite, Name), MATCHER_P(Name, ...)): its arguments
        # make the names it declares.
        args = [t for t in stmt[first + 1:] if is_id(t)][:2]
        src.declares.add("@" + "_".join(args))
        return
    if name == "PrintTo" and first < len(stmt) and stmt[first] == "(":
        # gtest's printer hook: one overload a printed type, picked by that type; overloads for
        # other types change nothing
        param = []
        for t in stmt[first + 1:]:
            if t in (",", ")"):
                break
            param.append(t)
        name = "PrintTo(" + "".join(param) + ")"
    src.declares.add(name)


def analyse(path):
    src = Source(path)
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    tokens = strip_attributes(lex(text, src))
    for k in range(len(tokens) - 1):
        if tokens[k] == "operator":
            src.ids.add("operator" + tokens[k + 1])
    stack = []
    stmt = []
    done = False  # stmt's names are recorded
    i = 0
    while i < len(tokens):
        t = tokens[i]
        src.pos = i
        if t == "{":
            head = strip_template(stmt)
            if not done and ((head[:1] == ["namespace"] and "=" not in head)
                             or head[:2] == ["inline", "namespace"] or head == ["extern", '""']):
                names = [x for x in head if x not in ("inline", "namespace", "extern", '""')]
                stack.append("".join(names) if names else "(anonymous)")
                src.scope = "::".join(x for x in stack if x)
                stmt = []
                i += 1
                continue
            # a body (function, class, initializer, lambda): skipped to its end
            depth = 0
            j = i
            while j < len(tokens):
                if tokens[j] == "{":
                    depth += 1
                elif tokens[j] == "}":
                    depth -= 1
                    if depth == 0:
                        break
                j += 1
            body = tokens[i + 1:j]
            open_parens = stmt.count("(") - stmt.count(")")
            stops = ("(", "=", "[", ";", ":", "{")
            lead = strip_template(stmt)
            cut = next((k for k, x in enumerate(lead) if x in stops), len(lead))
            is_type = any(x in ("class", "struct", "union", "enum") for x in lead[:cut])
            if open_parens <= 0 and not done:
                declared(stmt, src, body)
                done = True
                if cut < len(lead) and lead[cut] == "(" and not is_type:
                    stmt = []  # a function's body ends its definition
                    done = False
                    i = j + 1
                    continue
            stmt.append("__body__")
            i = j + 1
            continue
        if t == "}":
            if stack:
                stack.pop()
                src.scope = "::".join(x for x in stack if x)
            stmt = []
            done = False
            i += 1
            continue
        if t == ";":
            if not done:
                declared(stmt + [";"], src)
            elif "__body__" in stmt:
                lead = strip_template(stmt)
                if any(x in ("class", "struct", "union", "enum") for x in lead[:lead.index("__body__")]):
                    # declarators after a class body: `struct S {...} s;`
                    for x in lead[lead.index("__body__") + 1:]:
                        if is_id(x) and x not in KEYWORDS:
                            src.declares.add(x)
            stmt = []
            done = False
            i += 1
            continue
        stmt.append(t)
        i += 1
    src.ids.discard("PrintTo")
    for name, (_, at) in src.usings.items():
        if any(tokens[k] == name and tokens[k - 1] not in ("::", ".", "->")
               for k in range(at + 1, len(tokens))):
            src.used_after.add(name)
        else:
            # Maybe unused: misc-unused-using-decls counts any later use of the name's entity
            # in the translation unit (headers too), so nothing may follow this source.
            src.last = True
    return src


def flags_key(entry, path, root):
    command = command_of(entry)
    args = shlex.split(command)
    kept = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a == path or a == "-c":
            continue
        kept.append(a)
    config = ""
    d = os.path.dirname(path)
    while True:
        if os.path.exists(os.path.join(d, ".clang-tidy")):
            config = os.path.join(d, ".clang-tidy")
            break
        parent = os.path.dirname(d)
        if parent == d:
            break
        d = parent
    return (entry["directory"], tuple(kept), config), kept


def own_dir_includes(path):
    """Whether the source includes a header of its own folder by a bare quoted name."""
    d = os.path.dirname(path)
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if m and os.path.exists(os.path.join(d, m.group(1))):
                return True
    return False


def fits(batch, src, size):
    """Where src can go in batch: no member before it changes what it sees, it changes nothing a
    member after it sees."""
    if len(batch) >= size:
        return None
    for at in range(len(batch), -1, -1):
        before, after = batch[:at], batch[at:]
        if any(b.last for b in before) or (src.last and after):
            continue
        if any(changes(b, src) for b in before) or any(changes(src, a) for a in after):
            continue
        return at
    return None


def changes(first, then):
    """Whether `first`'s namespace-scope names could change what `then`, after it, sees. A
    using-declaration `then` repeats word for word does not, if `first` uses the name itself
    (else a later use would mark `first`'s unused declaration as used)."""
    spelled = then.ids | then.declares | set(then.usings)
    if first.declares & spelled:
        return True
    # the project headers `then` reads after `first` see `first`'s names too
    new = then.headers - first.headers
    if first.declares and any(first.declares & header(h, None)[2] for h in new):
        return True
    # Project headers `first` brings in that `then` alone would not read: a class they declare
    # could hide one `then` means (engine::ui::Image and engine::Image)
    if then.known_names is None:
        then.known_names = {}
        for q in set().union(*(header(h, None)[0] for h in then.headers)) | then.types:
            then.known_names.setdefault(q.rsplit("::", 1)[-1], set()).add(q)
    known_names = then.known_names
    for h in first.headers - then.headers:
        for q in header(h, None)[0]:
            name = q.rsplit("::", 1)[-1]
            if name in spelled and q not in known_names.get(name, ()):
                return True
    for name in set(first.usings) & spelled:
        if name in first.declares or name not in first.used_after:
            return True
        if then.usings.get(name, (None,))[0] != first.usings[name][0] or name in then.declares:
            return True
    return False


INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')
_headers = {}


def header(path, root):
    """(classes a project header declares, project headers it includes, names it spells)."""
    if path not in _headers:
        _headers[path] = (set(), [], set())
        src = analyse(path)
        _headers[path] = (src.types, includes(path, root), src.ids)
    return _headers[path]


def includes(path, root):
    found = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if not m:
                continue
            for base in (os.path.dirname(path), os.path.join(root, "src"), os.path.join(root, "tests"),
                         os.path.join(root, "bench")):
                candidate = os.path.normpath(os.path.join(base, m.group(1)))
                if os.path.isfile(candidate):
                    found.append(candidate)
                    break
    return found


def closure(path, root):
    seen = set()
    todo = includes(path, root)
    while todo:
        h = todo.pop()
        if h in seen:
            continue
        seen.add(h)
        todo.extend(header(h, root)[1])
    return seen


def plan(db_path, files_path, out, size):
    root = os.getcwd()
    with open(db_path, encoding="utf-8") as f:
        db = json.load(f)
    by_file = {}
    for e in db:
        by_file[os.path.normpath(os.path.join(e["directory"], e["file"]))] = e
    with open(files_path, encoding="utf-8") as f:
        files = [line.strip() for line in f if line.strip()]
    groups = {}  # key -> list of batches (list of Source)
    jobs = []
    keys = {}
    sources = {}
    for rel in files:
        path = os.path.join(root, rel)
        entry = by_file.get(path)
        if entry is None:
            jobs.append(("file", rel, 1))
            continue
        key, kept = flags_key(entry, path, root)
        if own_dir_includes(path):
            key = key + (os.path.dirname(path),)
        src = analyse(path)
        src.rel = rel
        src.headers = closure(path, root)
        if src.solo or not key[2]:
            jobs.append(("file", rel, 1))
            continue
        keys[key] = (entry, kept)
        sources.setdefault(key, []).append(src)
    for key, found in sources.items():
        # Sources whose names many others spell go late, where they block fewer.
        for src in found:
            src.blocks = sum(1 for o in found if o is not src and changes(src, o))
        found.sort(key=lambda s: (not s.last, s.blocks, s.rel))
        batches = groups.setdefault(key, [])
        for src in found:
            for batch in batches:
                at = fits(batch, src, size)
                if at is not None:
                    batch.insert(at, src)
                    break
            else:
                batches.append([src])
    number = 0
    for key, batches in groups.items():
        entry, kept = keys[key]
        extra = ["-iquote", key[3]] if len(key) > 3 else []
        for batch in batches:
            if len(batch) == 1:
                jobs.append(("file", batch[0].rel, 1))
                continue
            number += 1
            where = os.path.join(out, "b%03d" % number)
            write_batch(where, {"directory": entry["directory"], "args": kept[:1] + extra + kept[1:],
                                "config": key[2], "members": [[s.path, s.rel] for s in batch]})
            jobs.append(("batch", where, len(batch)))
    jobs.sort(key=lambda j: -j[2])
    for kind, what, _ in jobs:
        print(kind, what)


def write_batch(where, batch):
    """WHERE/batch.cpp (the members, each after a #line), batch.map (the line each member starts
    at), compile_commands.json, config (the .clang-tidy), members (one a line) and batch.json."""
    os.makedirs(where, exist_ok=True)
    name = os.path.join(where, "batch.cpp")
    line = 1
    with open(name, "w", encoding="utf-8") as f, open(os.path.join(where, "batch.map"), "w",
                                                       encoding="utf-8") as m:
        for path, _ in batch["members"]:
            f.write('#line 1 "%s"\n' % path)
            line += 1
            m.write("%d %s\n" % (line, path))
            with open(path, encoding="utf-8", errors="replace") as s:
                text = s.read()
            if not text.endswith("\n"):
                text += "\n"
            f.write(text)
            line += text.count("\n")
    args = batch["args"] + ["-c", name]
    write_db([{"directory": batch["directory"], "command": " ".join(shlex.quote(a) for a in args),
               "file": name}], os.path.join(where, "compile_commands.json"))
    with open(os.path.join(where, "config"), "w", encoding="utf-8") as f:
        f.write(batch["config"] + "\n")
    with open(os.path.join(where, "members"), "w", encoding="utf-8") as f:
        for _, rel in batch["members"]:
            f.write(rel + "\n")
    with open(os.path.join(where, "batch.json"), "w", encoding="utf-8") as f:
        json.dump(batch, f)


def split(where):
    """The halves of a batch that was not clean: WHERE/1 and WHERE/2, or a lone source."""
    with open(os.path.join(where, "batch.json"), encoding="utf-8") as f:
        batch = json.load(f)
    members = batch["members"]
    half = (len(members) + 1) // 2
    for n, part in enumerate((members[:half], members[half:]), 1):
        if len(part) == 1:
            print("file", part[0][1])
        elif part:
            write_batch(os.path.join(where, str(n)), dict(batch, members=part))
            print("batch", os.path.join(where, str(n)))


# ---------------------------------------------------------------------------------------------
# remap


def remap(where):
    starts = []
    with open(os.path.join(where, "batch.map"), encoding="utf-8") as f:
        for line in f:
            start, path = line.rstrip("\n").split(" ", 1)
            starts.append((int(start), path))
    batch = os.path.join(where, "batch.cpp")
    pattern = re.compile(re.escape(batch) + r":(\d+)(:\d+)?")

    def moved(m):
        line = int(m.group(1))
        start, path = starts[0]
        for s, p in starts:
            if s <= line:
                start, path = s, p
        return "%s:%d%s" % (path, line - start + 1, m.group(2) or "")

    for line in sys.stdin:
        sys.stdout.write(pattern.sub(moved, line))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "db":
        make_db(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 6 and sys.argv[1] == "plan":
        plan(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]))
    elif len(sys.argv) == 3 and sys.argv[1] == "remap":
        remap(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "split":
        split(sys.argv[2])
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
