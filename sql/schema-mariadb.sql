-- Production database of programmed meters, for MariaDB (10.11 and later): the tables of
-- schema.sql with MariaDB's types, and getdate() as a stored function.

-- Register of meters: factory number and meter kind (37: the ZR-347).
CREATE TABLE electrometer (
    electro_id  integer AUTO_INCREMENT PRIMARY KEY,
    number      integer NOT NULL,
    type_id     integer NOT NULL,
    UNIQUE (number, type_id)
) ENGINE = InnoDB;

-- Workstations, by the operating system's computer name.
CREATE TABLE computer (
    computer_id integer AUTO_INCREMENT PRIMARY KEY,
    name        varchar(64) NOT NULL UNIQUE
) ENGINE = InnoDB;

-- Operators, by their login; operating = 1 marks an active operator.
CREATE TABLE operator (
    person_id   integer AUTO_INCREMENT PRIMARY KEY,
    login       varchar(64) NOT NULL,
    operating   integer NOT NULL DEFAULT 1
) ENGINE = InnoDB;

-- Installations; type 3 is a programming installation bound to one workstation.
CREATE TABLE plant (
    plant_id    integer AUTO_INCREMENT PRIMARY KEY,
    type_id     integer NOT NULL,
    computer_id integer,
    FOREIGN KEY (computer_id) REFERENCES computer (computer_id)
) ENGINE = InnoDB;

-- One row per operation on a meter; type 3 is programming.
CREATE TABLE operation (
    operation_id integer AUTO_INCREMENT PRIMARY KEY,
    type_id      integer NOT NULL,
    electro_id   integer NOT NULL,
    plant_id     integer NOT NULL,
    person_id    integer NOT NULL,
    success      boolean NOT NULL,
    FOREIGN KEY (electro_id) REFERENCES electrometer (electro_id),
    FOREIGN KEY (plant_id) REFERENCES plant (plant_id),
    FOREIGN KEY (person_id) REFERENCES operator (person_id)
) ENGINE = InnoDB;
CREATE INDEX operation_electro ON operation (electro_id);

-- Settings and readings of one programming operation; NULL where a setting was not written.
CREATE TABLE set_zur (
    operation_id integer PRIMARY KEY,
    version      varchar(64),
    el_type      varchar(64),
    address      integer,
    baud         varchar(8),
    turn_on      varchar(64),
    status       integer,
    date_time    datetime,
    summer       boolean,
    check_sum    integer,
    pass         varchar(16),
    t            double precision,
    count_day    integer,
    count_hour   integer,
    ncorrect     integer,
    indicator    integer,
    time_integ   integer,
    ddm_a        integer,
    ddm_b        integer,
    ddm_c        integer,
    mode_tarif   integer,
    secperday    double precision,
    FOREIGN KEY (operation_id) REFERENCES operation (operation_id)
) ENGINE = InnoDB;

-- Power-line modem numbering given to a meter at its first programming; a modem number is
-- given once.
CREATE TABLE set_pk (
    operation_id integer PRIMARY KEY,
    version      varchar(64),
    plm_group    integer NOT NULL,
    plm_address  integer NOT NULL,
    plm_number   integer NOT NULL UNIQUE,
    FOREIGN KEY (operation_id) REFERENCES operation (operation_id)
) ENGINE = InnoDB;

-- The server's current local date and time, which the workstations take as their clock.
CREATE FUNCTION getdate() RETURNS datetime(3) NOT DETERMINISTIC NO SQL RETURN NOW(3);
