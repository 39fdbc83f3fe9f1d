"""The one exception class of the package."""

from typing import Optional


class Error(Exception):
    """A run that could not be completed, or an input that cannot be used.

    ``str(error)`` is the message the program prints for the same fault, without the program's
    name: what is wrong, then the unit, the file and the byte offset or line where they apply,
    for example ``the budget file is empty (unit 12, file M2.BUD)``.

    Attributes:
        message: the whole message, as ``str(error)``.
        what: the message without its parenthesis of unit, file and place.
        unit: the unit number of the file concerned (10 the zone file, 11 a zone-array file,
            12 the budget file), or None when the fault is in an argument.
        file: the name of the file concerned, as it was given, or None.
        offset: the byte offset in a budget file (from 0), or None.
        line: the line number in a text file (from 1), or None.
    """

    def __init__(
        self,
        what: str,
        unit: Optional[int] = None,
        file: Optional[str] = None,
        offset: Optional[int] = None,
        line: Optional[int] = None,
        message: Optional[str] = None,
    ) -> None:
        super().__init__(what, unit, file, offset, line, message)
        self.what = what
        self.unit = unit
        self.file = file
        self.offset = offset
        self.line = line
        self._message = message

    @property
    def message(self) -> str:
        if self._message is not None:
            return self._message
        place = []
        if self.unit is not None:
            place.append(f"unit {self.unit}")
        if self.file is not None:
            place.append(f"file {self.file}")
        if self.offset is not None:
            place.append(f"byte offset {self.offset}")
        if self.line is not None:
            place.append(f"line {self.line}")
        return f"{self.what} ({', '.join(place)})" if place else self.what

    def __str__(self) -> str:
        return self.message
