"""One-line faults for C++ source, found through libclang's view of the code.

The parser tells which token is a comparison, a condition, a literal or a call made for its
effect, so a fault is only ever put where the language has that thing (a `<` that opens a
template's arguments is never taken for a comparison). Each fault is a replacement of a byte
range of the file with other text.
"""

import json
import os
import shlex
from dataclasses import dataclass

import clang.cindex as ci

K = ci.CursorKind

# Each comparison becomes its off-by-one neighbour or its opposite, each logical operator the
# other one.
SWAPS = {
    "<": "<=",
    "<=": "<",
    ">": ">=",
    ">=": ">",
    "==": "!=",
    "!=": "==",
    "&&": "||",
    "||": "&&",
}
OVERLOADED = {"operator" + op: op for op in ("<", "<=", ">", ">=", "==", "!=")}

# Kinds of fault, as the report names them: the operators' and the statements' own, then the
# kinds people make by hand (an argument swapped with another of its type, a variable taken for
# another of its type, a unit slip of a thousand, a statement a step too early, a reset
# forgotten).
SWAP, NEGATE, CONSTANT, DROP, RETURN, FLAG, ARGUMENTS, VARIABLE, SCALE, MOVED, RESET = (
    "operator",
    "condition",
    "constant",
    "dropped",
    "return",
    "flag",
    "arguments",
    "variable",
    "scale",
    "moved",
    "reset",
)

# Statements that do not change what the rest of a block sees when taken a step later.
_UNMOVABLE = {
    K.DECL_STMT,
    K.RETURN_STMT,
    K.BREAK_STMT,
    K.CONTINUE_STMT,
    K.GOTO_STMT,
    K.LABEL_STMT,
    K.CASE_STMT,
    K.DEFAULT_STMT,
    K.NULL_STMT,
}
# What a reset puts back: nothing, zero, false, empty.
_RESET_VALUES = {"false", "0", "nullptr", "{}", "0.0", "-1"}
_RESET_CALLS = {"clear", "reset"}


@dataclass(frozen=True)
class Fault:
    path: str
    line: int
    start: int  # byte offsets of the replaced range
    end: int
    replacement: str
    kind: str
    description: str

    def apply(self, source: bytes) -> bytes:
        return source[: self.start] + self.replacement.encode() + source[self.end :]


def compile_arguments(build_dir: str, path: str) -> list:
    """The flags the build compiles `path` with; a header takes those of a source beside it."""
    path = os.path.realpath(path)
    try:
        with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
            commands = json.load(f)
    except OSError:
        commands = []
    folder = os.path.dirname(path)
    chosen = None
    for entry in commands:
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if source == path:
            chosen = entry
            break
        if chosen is None and os.path.dirname(source) == folder:
            chosen = entry
    if chosen is None:
        return ["-x", "c++", "-std=c++20"]
    words = chosen.get("arguments") or shlex.split(chosen["command"])
    arguments = []
    skip = False
    for at, word in enumerate(words[1:], start=1):
        if skip:
            skip = False
            continue
        if word in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        # The precompiled Qt headers are GCC's, which libclang cannot read.
        if word == "-include" and at + 1 < len(words) and words[at + 1].endswith("cmake_pch.hxx"):
            skip = True
            continue
        if word.startswith(("-W", "-M")) or os.path.realpath(
            os.path.join(chosen["directory"], word)
        ) == os.path.realpath(os.path.join(chosen["directory"], chosen["file"])):
            continue
        if word.startswith("-I") and not os.path.isabs(word[2:]):
            word = "-I" + os.path.join(chosen["directory"], word[2:])
        arguments.append(word)
    return ["-x", "c++"] + arguments


def _tokens(cursor):
    return list(cursor.get_tokens())


def _between(tokens, start, end):
    """The punctuation tokens that lie wholly between two byte offsets."""
    return [
        t
        for t in tokens
        if t.kind == ci.TokenKind.PUNCTUATION
        and t.extent.start.offset >= start
        and t.extent.end.offset <= end
    ]


def _text(source: bytes, cursor) -> str:
    return source[cursor.extent.start.offset : cursor.extent.end.offset].decode(errors="replace")


def _shown(text: str) -> str:
    """Code on one line, short enough for a row of the report."""
    text = " ".join(text.split())
    return text if len(text) <= 60 else text[:57] + "..."


def _integer(spelling: str):
    digits = spelling.rstrip("uUlL").replace("'", "")
    try:
        return int(digits, 0) if not (digits.startswith("0") and digits.isdigit()) else int(digits, 8)
    except ValueError:
        return None


class _Finder:
    def __init__(self, path: str, source: bytes, lines):
        self.path = path
        self.source = source
        self.lines = lines
        self.faults = []
        # The locals and parameters of the function being visited, in the order declared.
        self.scope = []

    def wanted(self, line: int) -> bool:
        return self.lines is None or line in self.lines

    def add(self, start, end, replacement, kind, description):
        line = self.source.count(b"\n", 0, start) + 1
        if not self.wanted(line) or start >= end:
            return
        self.faults.append(Fault(self.path, line, start, end, replacement, kind, description))

    def replace(self, part, replacement, kind, description):
        """Puts `replacement` in place of the text of a token or a cursor."""
        self.add(part.extent.start.offset, part.extent.end.offset, replacement, kind, description)

    def ours(self, cursor) -> bool:
        location = cursor.extent.start
        if location.file is None or os.path.realpath(location.file.name) != self.path:
            return False
        # Code that a macro expands to has no text of its own to change.
        return cursor.extent.end.file is not None and cursor.extent.end.offset > location.offset

    def visit(self, cursor):
        for child in cursor.get_children():
            if child.location.file is not None and os.path.realpath(child.location.file.name) != self.path:
                continue
            function = child.kind in _FUNCTIONS
            if function:
                outer, self.scope = self.scope, []
            if child.kind in (K.PARM_DECL, K.VAR_DECL) and self.ours(child) and child.spelling:
                self.scope.append(child)
            if self.ours(child):
                self.fault(child, cursor.kind)
                if child.kind == K.COMPOUND_STMT:
                    self.move(child)
            self.visit(child)
            if function:
                self.scope = outer

    def statement_end(self, cursor) -> int:
        """Where a statement's text ends: past the semicolon an expression statement has."""
        end = cursor.extent.end.offset
        rest = self.source[end:]
        stripped = rest.lstrip(b" \t")
        if stripped.startswith(b";"):
            return end + (len(rest) - len(stripped)) + 1
        return end

    def move(self, block):
        """Each statement taken a step later, after the one that follows it."""
        statements = [c for c in block.get_children() if self.ours(c)]
        for first, second in zip(statements, statements[1:]):
            if first.kind in _UNMOVABLE or second.kind in _UNMOVABLE:
                continue
            start, first_end = first.extent.start.offset, self.statement_end(first)
            second_start, end = second.extent.start.offset, self.statement_end(second)
            if first_end > second_start:
                continue
            gap = self.source[first_end:second_start].decode(errors="replace")
            first_text = self.source[start:first_end].decode(errors="replace")
            second_text = self.source[second_start:end].decode(errors="replace")
            if first_text.strip() == second_text.strip():
                continue
            self.add(start, end, second_text + gap + first_text, MOVED,
                     f"'{_shown(first_text)}' moved after its neighbour")

    def swap_arguments(self, cursor, children):
        """Two arguments of one type next to each other, swapped."""
        arguments = [a for a in cursor.get_arguments() if self.ours(a)]
        for a, b in zip(arguments, arguments[1:]):
            if a.type.get_canonical().spelling != b.type.get_canonical().spelling:
                continue
            a_text, b_text = _text(self.source, a), _text(self.source, b)
            if a_text == b_text or a.extent.end.offset > b.extent.start.offset:
                continue
            gap = self.source[a.extent.end.offset : b.extent.start.offset].decode(errors="replace")
            self.add(a.extent.start.offset, b.extent.end.offset, b_text + gap + a_text, ARGUMENTS,
                     f"'{_shown(a_text)}' and '{_shown(b_text)}' swapped")

    def other_variable(self, cursor):
        """A local or a parameter taken for the nearest other one of its type declared before."""
        used = cursor.referenced
        if used is None or used.kind not in (K.PARM_DECL, K.VAR_DECL):
            return
        if not any(d == used for d in self.scope):
            return
        offset = cursor.extent.start.offset
        kind = used.type.get_canonical().spelling
        for other in reversed(self.scope):
            if other == used or other.extent.end.offset > offset or other.spelling == used.spelling:
                continue
            if other.type.get_canonical().spelling == kind:
                self.replace(cursor, other.spelling, VARIABLE,
                             f"'{used.spelling}' made '{other.spelling}'")
                return

    def scale(self, cursor, tokens):
        """A unit slip: a thousand times the constant, or a thousandth of it."""
        if len(tokens) != 1:
            return
        spelling = tokens[0].spelling
        if cursor.kind == K.INTEGER_LITERAL:
            value = _integer(spelling)
            if value is None or value <= 1:
                return
            self.replace(tokens[0], str(value * 1000), SCALE, f"{value} made {value * 1000}")
            if value % 1000 == 0:
                self.replace(tokens[0], str(value // 1000), SCALE, f"{value} made {value // 1000}")
        else:
            self.replace(tokens[0], f"({spelling} * 1000)", SCALE, f"{spelling} made a thousand times")
            self.replace(tokens[0], f"({spelling} / 1000)", SCALE, f"{spelling} made a thousandth")

    def is_reset(self, cursor, children) -> bool:
        """`x = false`, `x = 0`, `x = nullptr`, `x = {}`, `x.clear()`, `x.reset()`."""
        tokens = [t.spelling for t in _tokens(cursor)]
        if cursor.kind == K.BINARY_OPERATOR and "=" in tokens:
            value = "".join(tokens[tokens.index("=") + 1 :])
            return value in _RESET_VALUES
        if cursor.kind == K.CALL_EXPR:
            return cursor.spelling in _RESET_CALLS and not list(cursor.get_arguments())
        return False

    def swap(self, cursor, operands):
        if len(operands) != 2:
            return
        tokens = _between(
            _tokens(cursor), operands[0].extent.end.offset, operands[1].extent.start.offset
        )
        for token in tokens:
            op = token.spelling
            if op in SWAPS:
                self.replace(token, SWAPS[op], SWAP, f"'{op}' made '{SWAPS[op]}'")
                return

    def negate(self, condition):
        if condition is None or condition.kind.is_declaration() or not self.ours(condition):
            return
        text = _text(self.source, condition)
        self.replace(condition, f"!({text})", NEGATE, f"'{_shown(text)}' negated")

    def fault(self, cursor, parent_kind):
        kind = cursor.kind
        children = list(cursor.get_children())
        if kind == K.BINARY_OPERATOR:
            self.swap(cursor, children)
        elif kind == K.CALL_EXPR and cursor.spelling in OVERLOADED:
            # The operands, in the order of the text; the operator's own name lies between them.
            operands = sorted(children, key=lambda c: c.extent.start.offset)
            self.swap(cursor, [operands[0], operands[-1]])
        if kind in (K.IF_STMT, K.WHILE_STMT, K.DO_STMT, K.CONDITIONAL_OPERATOR) and children:
            self.negate(children[-1] if kind == K.DO_STMT else children[0])
        if kind == K.UNARY_OPERATOR:
            tokens = _tokens(cursor)
            if tokens and tokens[0].spelling == "!":
                self.replace(tokens[0], "", NEGATE, "'!' removed")
        if kind == K.INTEGER_LITERAL:
            tokens = _tokens(cursor)
            value = _integer(tokens[0].spelling) if len(tokens) == 1 else None
            if value is not None:
                self.replace(tokens[0], str(value + 1), CONSTANT, f"{value} made {value + 1}")
                if value > 0:
                    self.replace(tokens[0], str(value - 1), CONSTANT, f"{value} made {value - 1}")
                self.scale(cursor, tokens)
        if kind == K.FLOATING_LITERAL:
            self.scale(cursor, _tokens(cursor))
        if (
            kind == K.CALL_EXPR
            and not cursor.spelling.startswith("operator")
            and len(list(cursor.get_arguments())) >= 2
        ):
            self.swap_arguments(cursor, children)
        if kind == K.DECL_REF_EXPR:
            self.other_variable(cursor)
        if kind == K.CXX_BOOL_LITERAL_EXPR:
            tokens = _tokens(cursor)
            if len(tokens) == 1 and tokens[0].spelling in ("true", "false"):
                other = "false" if tokens[0].spelling == "true" else "true"
                described = RETURN if parent_kind == K.RETURN_STMT else FLAG
                self.replace(tokens[0], other, described, f"{tokens[0].spelling} made {other}")
        if kind == K.RETURN_STMT and children:
            value = children[0]
            if value.type.kind == ci.TypeKind.BOOL and value.kind != K.CXX_BOOL_LITERAL_EXPR:
                text = _text(self.source, value)
                self.replace(value, f"!({text})", RETURN, f"returns the opposite of '{_shown(text)}'")
        # A call or an assignment made for its effect alone, as a statement of its own.
        if parent_kind == K.COMPOUND_STMT and (
            kind in (K.CALL_EXPR, K.COMPOUND_ASSIGNMENT_OPERATOR)
            or (kind == K.BINARY_OPERATOR and "=" in [t.spelling for t in _tokens(cursor)])
            or (kind == K.UNEXPOSED_EXPR and any(c.kind == K.CALL_EXPR for c in children))
        ):
            text = _text(self.source, cursor)
            if text.strip():
                dropped = RESET if self.is_reset(cursor, children) else DROP
                self.replace(cursor, "(void)0", dropped, f"'{_shown(text)}' dropped")
        # A reset that stands alone as the body of an if or a loop.
        elif parent_kind in (K.IF_STMT, K.FOR_STMT, K.WHILE_STMT) and self.is_reset(cursor, children):
            text = _text(self.source, cursor)
            self.replace(cursor, "(void)0", RESET, f"'{_shown(text)}' dropped")


_FUNCTIONS = {
    K.FUNCTION_DECL,
    K.CXX_METHOD,
    K.CONSTRUCTOR,
    K.DESTRUCTOR,
    K.LAMBDA_EXPR,
    K.FUNCTION_TEMPLATE,
}


def find_faults(path: str, arguments: list, lines=None) -> list:
    """Every fault the file's code offers on `lines` (1-based; all lines when None)."""
    path = os.path.realpath(path)
    with open(path, "rb") as f:
        source = f.read()
    index = ci.Index.create()
    unit = index.parse(path, args=arguments, options=ci.TranslationUnit.PARSE_INCOMPLETE)
    finder = _Finder(path, source, lines)
    finder.visit(unit.cursor)
    unique = {}
    for fault in finder.faults:
        unique.setdefault((fault.start, fault.end, fault.replacement), fault)
    return sorted(unique.values(), key=lambda f: (f.start, f.replacement))
